/*
 * Lets the user choose a colour in a hue ring, a saturation and lightness square, two cell grids
 * or six number fields. They write to one colour model, model_, and ShowModel copies it back into
 * the fields, the new-colour panel and the image. Meanwhile updating_ keeps the fields' change
 * signals from counting as input. The ring is kept as an image until the device pixel ratio
 * changes; the square is drawn again when the hue does, after a short delay while a value is
 * typed.
 */
#include "controls/TabFrameColor.h"

#include "controls/ControlPainting.h"
#include "controls/EnterAsTab.h"
#include "controls/StatusFont.h"
#include "controls/ZRColorPopupButton.h"
#include "foundation/widgets/SpinEdit.h"

#include "foundation/Rounding.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

QColor Average(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The colour covering that share of a pixel, the rest left transparent.
QRgb Covering(const QColor& color, double coverage) {
    // Premultiplied to match the ring image's format; white at a coverage of 0.5 becomes 128 in
    // all four channels.
    return qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(std::lround(coverage * 255))));
}

}  // namespace

// The hue ring with the saturation and lightness square; the page does the
// drawing and takes the mouse.
class TColorImage : public QWidget {
public:
    TColorImage(TTabFrameColor* page, QWidget* parent) : QWidget(parent), page_(page) {
        setObjectName(QStringLiteral("imColor"));
        setFixedSize(TTabFrameColor::kImageSize, TTabFrameColor::kImageSize);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        page_->PaintImage(painter);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) page_->ImagePressed(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A move carries no button of its own, so the held buttons are tested here.
        if (e->buttons() & Qt::LeftButton) page_->ImageDragged(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { page_->ImageReleased(); }

private:
    TTabFrameColor* page_;
};

// ---- TColorCellGrid

TColorCellGrid::TColorCellGrid(int rows, QWidget* parent) : QWidget(parent), rows_(rows) {
    setFixedSize(kColumns * kCellSize, rows * kCellSize);
    setFocusPolicy(Qt::StrongFocus);
}

// Moves the mark without telling OnSelectCell, unlike Select; a cell out of range lands on the
// nearest end.
void TColorCellGrid::SetCurrentCell(int cell) {
    current_ = std::clamp(cell, 0, kColumns * rows_ - 1);
    update();
}

// Counts row by row from 0: the third column of the second row is 2 + kColumns. Outside the grid
// it gives -1, which Select ignores.
int TColorCellGrid::CellAt(const QPoint& point) const {
    if (!rect().contains(point)) return -1;
    return point.x() / kCellSize + point.y() / kCellSize * kColumns;
}

QRect TColorCellGrid::CellRect(int cell) const {
    return QRect(cell % kColumns * kCellSize, cell / kColumns * kCellSize, kCellSize, kCellSize);
}

void TColorCellGrid::Select(int cell) {
    if (cell < 0 || cell >= kColumns * rows_) return;
    SetCurrentCell(cell);
    if (OnSelectCell) OnSelectCell(cell);
}

void TColorCellGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    for (int cell = 0; cell < kColumns * rows_; ++cell) {
        const QRect r = CellRect(cell);
        // Without a CellColor callback the cells show as empty. clEmptySlot is a marker and must
        // be caught before ColorOf.
        const int32_t color = CellColor ? CellColor(cell) : clEmptySlot;
        if (color == clEmptySlot) {
            painter.fillRect(r, ButtonFace(pal));
            const QRect inner = r.adjusted(1, 1, -1, -1);
            painter.fillRect(inner, Qt::white);
            DrawFrame(painter, inner, ButtonFace(pal));
            DrawCross(painter, inner, ButtonFace(pal));
        } else {
            painter.fillRect(r, ColorOf(color));
        }
        DrawSunkenEdge(painter, r, pal);
        if (cell == current_) DrawFocusFrame(painter, r.adjusted(1, 1, -1, -1));
    }
}

void TColorCellGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Select(CellAt(event->position().toPoint()));
}

// The arrows stop at the edges: without the column test, one step left from the first column would
// land at the end of the row above. Keys not handled here go to the base class.
void TColorCellGrid::keyPressEvent(QKeyEvent* event) {
    const int column = current_ % kColumns;
    const int row = current_ / kColumns;
    switch (event->key()) {
        case Qt::Key_Left:
            if (column > 0) Select(current_ - 1);
            break;
        case Qt::Key_Right:
            if (column < kColumns - 1) Select(current_ + 1);
            break;
        case Qt::Key_Up:
            if (row > 0) Select(current_ - kColumns);
            break;
        case Qt::Key_Down:
            if (row < rows_ - 1) Select(current_ + kColumns);
            break;
        case Qt::Key_Delete:
            if (OnDeleteKey) OnDeleteKey(current_);
            break;
        default: QWidget::keyPressEvent(event); return;
    }
}

// ---- TColorPanel

TColorPanel::TColorPanel(QWidget* parent) : QWidget(parent) { setMinimumSize(60, 28); }

void TColorPanel::SetColor(int32_t color) {
    color_ = color;
    update();
}

void TColorPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TColorPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = ColorOf(color_);
    painter.fillRect(rect(), color);
    DrawSunkenEdge(painter, rect(), palette());
    painter.setPen(color.lightnessF() < 0.55 ? Qt::white : Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
}

// ---- TTabFrameColor

TTabFrameColor::TTabFrameColor(QWidget* owner) : TTabFrame(owner) {
    setObjectName(QStringLiteral("TabFrameColor"));
    AssignStatusFont(this);
    BuildControls();
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kRedrawDelay);
    connect(timer_, &QTimer::timeout, this, &TTabFrameColor::TimerFired);
    SetColor(kStartColor);
    Localize();
}

void TTabFrameColor::BuildControls() {
    auto* colours = new QGroupBox(this);
    colours->setObjectName(QStringLiteral("GroupBox1"));
    imColor_ = new TColorImage(this, colours);
    auto* standardLabel = new QLabel(QStringLiteral("Standardfarben"), colours);
    standardLabel->setObjectName(QStringLiteral("lblStandardfarben"));
    dgStandardFarben_ = new TColorCellGrid(5, colours);
    dgStandardFarben_->setObjectName(QStringLiteral("dgStandardFarben"));
    // The grid asks for cells 0 to 5 * kColumns - 1, so the table needs that many entries.
    dgStandardFarben_->CellColor = [](int cell) { return kStandardColors[static_cast<size_t>(cell)]; };
    dgStandardFarben_->OnSelectCell = [this](int cell) {
        model_.SetColor(static_cast<gdi::Color>(kStandardColors[static_cast<size_t>(cell)]));
        ShowModel();
    };
    auto* userLabel = new QLabel(QStringLiteral("Benutzerfarben"), colours);
    userLabel->setObjectName(QStringLiteral("lblBenutzerfarben"));
    dgBenutzerfarben_ = new TColorCellGrid(4, colours);
    dgBenutzerfarben_->setObjectName(QStringLiteral("dgBenutzerfarben"));
    dgBenutzerfarben_->CellColor = [this](int cell) { return userColors_.Colors(cell); };
    dgBenutzerfarben_->OnSelectCell = [this](int cell) {
        // An empty cell changes no colour but is the current cell by now, so AddColorClick hands
        // it to AddColor.
        if (userColors_.Colors(cell) == clEmptySlot) return;
        model_.SetColor(static_cast<gdi::Color>(userColors_.Colors(cell)));
        ShowModel();
    };
    dgBenutzerfarben_->OnDeleteKey = [this](int cell) {
        userColors_.SetColors(cell, clEmptySlot);
        dgBenutzerfarben_->update();
    };
    btnColorAdd_ = new QPushButton(QStringLiteral("<< Farbe hinzufügen"), colours);
    btnColorAdd_->setObjectName(QStringLiteral("BtnColorAdd"));
    // Keeps Return in a dialog from pressing this button.
    btnColorAdd_->setAutoDefault(false);
    connect(btnColorAdd_, &QPushButton::clicked, this, &TTabFrameColor::AddColorClick);

    // The ring above, the standard colours below it on the left, the user
    // colours with their button on the right.
    auto* left = new QGridLayout(colours);
    left->addWidget(imColor_, 0, 0, 1, 2, Qt::AlignHCenter | Qt::AlignTop);
    left->addWidget(standardLabel, 1, 0);
    left->addWidget(dgStandardFarben_, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    left->addWidget(userLabel, 1, 1);
    left->addWidget(dgBenutzerfarben_, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    left->addWidget(btnColorAdd_, 3, 1, Qt::AlignLeft);
    left->setRowStretch(4, 1);

    auto* values = new QGroupBox(this);
    values->setObjectName(QStringLiteral("GroupBox2"));
    auto* right = new QGridLayout(values);
    const char* const names[] = {"edR", "edG", "edB", "edH", "edS", "edL"};
    const char* const labels[] = {"Rot", "Grün", "Blau", "Farbe", "Sätt.", "Hell."};
    // The order of the names fixes the tags 1 to 6, which EditChanged and ShowModel rely on: red,
    // green, blue, then hue, saturation, lightness. The label takes its name from the field's
    // without "ed", so "edR" gives "lblR".
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), values);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(names[i] + 2));
        auto* edit = new TQNSpinEdit(values);
        edit->setObjectName(QString::fromLatin1(names[i]));
        edit->SetLimits(0, 255);
        edit->setFixedWidth(64);
        label->setBuddy(edit);
        const int tag = i + 1;
        connect(edit, &QLineEdit::textChanged, this, [this, tag] { EditChanged(tag); });
        edits_[static_cast<size_t>(i)] = edit;
        right->addWidget(label, i, 0);
        right->addWidget(edit, i, 1);
    }
    panNeu_ = new TColorPanel(values);
    panNeu_->setObjectName(QStringLiteral("panNeu"));
    panNeu_->SetCaption(QStringLiteral("Neu"));
    panAlt_ = new TColorPanel(values);
    panAlt_->setObjectName(QStringLiteral("panAlt"));
    panAlt_->SetCaption(QStringLiteral("Alt"));
    right->addWidget(panNeu_, 6, 0, 1, 2);
    right->addWidget(panAlt_, 7, 0, 1, 2);
    right->setRowStretch(8, 1);

    auto* page = new QHBoxLayout(this);
    page->addWidget(colours);
    page->addWidget(values);
    enterAsTab_ = new TZREnterAsTab(this);
    enterAsTab_->setObjectName(QStringLiteral("kEnterAsTab1"));
    resize(461, 400);
}

void TTabFrameColor::SetColor(int32_t color) {
    // The old colour is set here and nowhere else, so it stays for comparison while the new one
    // changes.
    panAlt_->SetColor(color);
    model_.SetColor(static_cast<gdi::Color>(color));
    ShowModel();
}

// The square depends on the hue alone, so dragging inside it does not draw it again. keepTag names
// the field being typed in, whose text must not be replaced under the cursor.
void TTabFrameColor::ShowModel(bool drawSquare, int keepTag) {
    if (drawSquare && squareHue_ != model_.Hue()) DrawSquare();
    panNeu_->SetColor(GetColor());
    // EditChanged calls this with updating_ already true; restoring the old value rather than
    // false keeps its guard up until it ends.
    const bool wasUpdating = updating_;
    updating_ = true;
    // In tag order. Hue, saturation and lightness run from 0 to 1 in the model and from 0 to 255
    // in the fields: 0.2 shows as 51.
    const int values[] = {model_.Red(),
                          model_.Green(),
                          model_.Blue(),
                          Round(model_.Hue() * 255),
                          Round(model_.Saturation() * 255),
                          Round(model_.Luminance() * 255)};
    for (size_t i = 0; i < edits_.size(); ++i)
        if (int(i) + 1 != keepTag) edits_[i]->SetValue(values[i]);
    updating_ = wasUpdating;
    imColor_->update();
}

TTabFrameColor::TDragMode TTabFrameColor::PressMode(const QPoint& p) {
    if (p.x() >= kSquareLeft && p.x() <= kSquareLeft + kSquareSize && p.y() >= kSquareLeft && p.y() <= 148)
        return TDragMode::SatLight;
    // The gap between square and ring, and the corners outside the ring, belong to neither, and a
    // press there starts no drag.
    const double distance = std::hypot(p.x() - kCentre, p.y() - kCentre);
    if (distance >= kInnerRadius && distance <= kOuterRadius) return TDragMode::Hue;
    return TDragMode::None;
}

// The angle counts from three o'clock, clockwise because y grows downwards. Straight below the
// centre gives 0.25; straight above gives -90 degrees, which becomes 270 and so 0.75.
double TTabFrameColor::HueAt(const QPoint& p) {
    double angle = std::atan2(double(p.y() - kCentre), double(p.x() - kCentre));
    if (angle < 0) angle += kTwoPi;
    return angle / kTwoPi;
}

// Clamped, so a drag that leaves the square goes on along its edge. Saturation grows to the right,
// lightness downwards; the middle gives 0.5 for both.
QPointF TTabFrameColor::SatLightAt(const QPoint& p) {
    return {Clamp01((p.x() - kSquareLeft) / double(kSquareSize)), Clamp01((p.y() - kSquareLeft) / double(kSquareSize))};
}

// The reverse of HueAt: a hue of 0.25 has cosine 0 and sine 1 and lies straight below the centre.
QPoint TTabFrameColor::RingMarker() const {
    const double angle = model_.Hue() * kTwoPi;
    return {kCentre + Round(kMarkerRadius * std::cos(angle)), kCentre + Round(kMarkerRadius * std::sin(angle))};
}

QPoint TTabFrameColor::SquareMarker() const {
    return {kSquareLeft + Round(model_.Saturation() * kSquareSize), kSquareLeft + Round(model_.Luminance() * kSquareSize)};
}

void TTabFrameColor::ImagePressed(const QPoint& point) {
    // The place of the press decides the mode for the whole drag, so a hue drag that strays over
    // the square still turns the hue.
    drag_ = PressMode(point);
    ImageDragged(point);
}

void TTabFrameColor::ImageDragged(const QPoint& point) {
    if (drag_ == TDragMode::SatLight) {
        const QPointF values = SatLightAt(point);
        model_.SetSaturation(values.x());
        model_.SetLuminance(values.y());
    } else if (drag_ == TDragMode::Hue) {
        model_.SetHue(HueAt(point));
    } else {
        return;
    }
    ShowModel();
}

void TTabFrameColor::EditChanged(int tag) {
    // SetValue in ShowModel can change the text too; without this test a shown value would come
    // back as input and round the model.
    if (updating_) return;
    updating_ = true;
    timer_->stop();
    // The cast below depends on these limits: 256 as uint8_t would become 0.
    const int value = std::clamp(Edit(tag)->GetValue(), 0, 255);
    switch (tag) {
        case 1: model_.SetRed(uint8_t(value)); break;
        case 2: model_.SetGreen(uint8_t(value)); break;
        case 3: model_.SetBlue(uint8_t(value)); break;
        case 4: model_.SetHue(value / 255.0); break;
        case 5: model_.SetSaturation(value / 255.0); break;
        default: model_.SetLuminance(value / 255.0); break;
    }
    // Started anew by each entry, so the square is drawn once typing has paused for kRedrawDelay.
    timer_->start();
    // The square waits for the timer; the edit being typed in keeps its text.
    ShowModel(false, tag);
    updating_ = false;
}

void TTabFrameColor::TimerFired() {
    timer_->stop();
    DrawSquare();
    imColor_->update();
}

void TTabFrameColor::AddColorClick() {
    // AddColor returns the slot it used; marking it with SetCurrentCell leaves the chosen colour
    // as it is.
    const int slot = userColors_.AddColor(GetColor(), dgBenutzerfarben_->CurrentCell());
    dgBenutzerfarben_->SetCurrentCell(slot);
    dgBenutzerfarben_->update();
}

// ---- the colour image

void TTabFrameColor::DrawRing(qreal scale) {
    const int size = qCeil(kImageSize * scale);
    // Outside the ring the image is transparent: the group box shows through.
    ring_ = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    // Lets painters work in logical units on the enlarged image; PaintImage compares this ratio to
    // see whether the ring still fits the screen.
    ring_.setDevicePixelRatio(scale);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(ring_.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / scale - kCentre;
            const double dy = (y + 0.5) / scale - kCentre;
            const double r = std::hypot(dx, dy);
            // Both edges fade over one device pixel: on the inner radius the coverage is 0.5, half
            // a pixel further out 1, half a pixel further in 0. The smaller of the two values
            // counts.
            const double coverage =
                std::min(Clamp01((r - kInnerRadius) * scale + 0.5), Clamp01((kOuterRadius - r) * scale + 0.5));
            if (coverage <= 0) {
                line[x] = 0;
                continue;
            }
            double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
            if (degrees < 0) degrees += 360;
            // Whole degrees, so the ring shows 360 hues: 90.7 degrees gives 90 / 360 = 0.25. The
            // arguments are lightness, saturation and hue.
            const QColor hue = ColorOf(static_cast<int32_t>(HSLToRGB(0.5, 1, std::floor(degrees) / 360)));
            line[x] = Covering(hue, coverage);
        }
    }
    QPainter painter(&ring_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Both boxes have their centre at (100, 100), with radii of 94.5 and 73.5. The inner edge
    // swaps light and dark, so the ring looks raised between them.
    DrawRingEdge(painter, QRectF(5.5, 5.5, 189, 189), true);
    DrawRingEdge(painter, QRectF(26.5, 26.5, 147, 147), false);
}

void TTabFrameColor::DrawRingEdge(QPainter& painter, const QRectF& box, bool raised) const {
    const QPalette& pal = palette();
    const QColor light = raised ? ButtonHighlight(pal) : ButtonShadow(pal);
    const QColor dark = raised ? ButtonShadow(pal) : ButtonHighlight(pal);
    const QColor face = pal.color(QPalette::Window);
    const QColor lightSoft = Average(light, face);
    const QColor darkSoft = Average(dark, face);
    // Qt's angles run counter-clockwise from three o'clock, in 1/16 degree;
    // the colours change over at 45 and 225 degrees.
    const struct {
        int from, span;
        QColor color;
    } arcs[] = {{30, 15, darkSoft}, {45, 15, lightSoft}, {60, 150, light},
                {210, 15, lightSoft}, {225, 15, darkSoft}, {240, 150, dark}};
    // The six arcs close the circle: 15 + 15 + 150, twice, is 360. The widest light one runs from
    // 60 to 210 degrees, over the upper left of a raised edge.
    for (const auto& arc : arcs) {
        painter.setPen(QPen(arc.color, 1));
        painter.drawArc(box, arc.from * 16, arc.span * 16);
    }
}

void TTabFrameColor::DrawSquare() {
    squareHue_ = model_.Hue();
    constexpr int blocks = kSquareSize / 2;
    square_ = QImage(blocks, blocks, QImage::Format_RGB32);
    // One image pixel stands for a block of 2 by 2 in the square. Row 25 has a lightness of 0.5,
    // column 10 a saturation of 0.2.
    for (int i = 0; i < blocks; ++i) {
        auto* line = reinterpret_cast<QRgb*>(square_.scanLine(i));
        for (int j = 0; j < blocks; ++j)
            line[j] = ColorOf(static_cast<int32_t>(HSLToRGB(2.0 * i / 100, 2.0 * j / 100, squareHue_))).rgb();
    }
}

void TTabFrameColor::PaintImage(QPainter& painter) {
    const qreal scale = imColor_->devicePixelRatioF();
    if (ring_.isNull() || ring_.devicePixelRatio() != scale) DrawRing(scale);
    painter.drawImage(QPoint(0, 0), ring_);
    // Without smoothing, the half-size square is enlarged into plain blocks instead of being
    // blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(kSquareLeft, kSquareLeft, kSquareSize, kSquareSize), square_);
    // The markers invert what lies under them, so they show on every colour.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // The mode combines the inverted pen colour with the ground: blue flips red and green and
    // keeps blue, so white turns blue and black turns yellow.
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    painter.setBrush(Qt::NoBrush);
    for (const QPoint& marker : {RingMarker(), SquareMarker()}) painter.drawEllipse(marker, 4, 4);
}
