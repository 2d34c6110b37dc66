/*
 * Holds what the picture filter dialogs have in common and runs their filter twice over: on a
 * preview while the sliders move, and on the whole picture at OK. BuildLayout makes the widgets
 * from the subclass's slider table, and the subclass's Filter does the actual work. SliderChange
 * takes a preview from PicAlt, filters it and hands it to PicNeu; BtnOKClick filters the picture
 * PicAlt holds. filtering_ is set during that second run, when the event loop may deliver new
 * clicks, and turns away SliderChange, another OK, reject and closeEvent. RunFilterDialog calls
 * SetDIB before exec and reads GetDIB after it.
 */
#include "pictures/widgets/DlgFilter.h"

#include "foundation/WaitCursor.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/CloseQueryDialog.h"
#include "foundation/widgets/DialogStyle.h"
#include "pictures/widgets/FilterPic.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <optional>

namespace {

constexpr int kClientWidth = 625;
constexpr int kLabelWidth = 80;
constexpr int kSliderLeft = 90;
// A right edge, not a width: with the left edge at 90 a slider starts out 510 pixels wide.
constexpr int kSliderRight = 600;
constexpr int kClientHeight = 445;
constexpr int kChangeDelay = 40;

QFrame* PreviewPanel(QWidget* parent, const char* name, int left, TFilterPic*& picture) {
    QFrame* panel = Named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(left, 8, 300, 225);
    picture = new TFilterPic(panel);
    // Read after the frame style and line width are set, because they decide how much the frame
    // takes: a line of 1 leaves 298 by 223 of the 300 by 225.
    picture->setGeometry(panel->contentsRect());
    picture->SetColor(Qt::black);
    return panel;
}

}  // namespace

// A button of the bottom row: 75 pixels wide at its place, or as wide as its
// text needs, growing away from the nearer side of the dialog and pushing
// its neighbours along.
QPushButton* TDlgFilter::AddButton(const char* name, const QString& text, int left) {
    QPushButton* button = Named(new QPushButton(text, this), name);
    button->setAutoDefault(false);
    // Only the wished place is noted here. The button gets its geometry in PlaceButtons, so
    // whoever adds one later has to call that again.
    bottomButtons_.push_back({button, left});
    return button;
}

// Works in two passes over the buttons sorted by wished place: the left half is laid out
// rightwards, the right half leftwards from the dialog's edge. If "Abbrechen" at 544 needs 95
// pixels, its right edge stays at 619 and it starts at 524; OK must then end at 519 instead of 539
// and moves to 444.
void TDlgFilter::PlaceButtons() {
    static constexpr int kWidth = 75, kGap = 5;
    std::vector<std::pair<QPushButton*, int>> row = bottomButtons_;
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    auto width = [](QPushButton* button) { return std::max(kWidth, button->sizeHint().width()); };
    int rightOfLast = 0;
    for (const auto& [button, left] : row) {
        if (left > kClientWidth / 2) continue;
        const int x = std::max(left, rightOfLast + kGap);
        button->setGeometry(x, 404, width(button), 25);
        rightOfLast = x + width(button);
    }
    int leftOfNext = kClientWidth;
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
        const auto& [button, left] = *it;
        if (left <= kClientWidth / 2) continue;
        const int right = std::min(left + kWidth, leftOfNext - kGap);
        button->setGeometry(right - width(button), 404, width(button), 25);
        leftOfNext = right - width(button);
    }
}

// The slider table is copied, so the span need not outlive the constructor; ResetSliders reads the
// start values from the copy later.
TDlgFilter::TDlgFilter(QWidget* parent, std::span<const TFilterSliderInfo> sliders)
    : TLocalizerDialog(parent), sliderInfo_(sliders.begin(), sliders.end()) {
    BuildLayout();
}

TDlgFilter::~TDlgFilter() = default;

// The labels as wide as the longest of their texts (at least as in German),
// the sliders beside them.
void TDlgFilter::PlaceLabels() {
    int width = kLabelWidth;
    for (const QLabel* label : Labels) width = std::max(width, label->sizeHint().width());
    for (size_t i = 0; i < Labels.size() && i < Sliders.size(); ++i) {
        Labels[i]->setGeometry(8, Labels[i]->y(), width, Labels[i]->height());
        // The slider gives way to a wide label but keeps its right edge. A label of 80 leaves it
        // at 90; one of 100 moves it to 110 and cuts its width to 490.
        const int left = std::max(kSliderLeft, 8 + width + 2);
        Sliders[i]->setGeometry(left, Sliders[i]->y(), kSliderRight - left, Sliders[i]->height());
    }
}

void TDlgFilter::BuildLayout() {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Bildnachbearbeitung"));
    setFixedSize(kClientWidth, kClientHeight);
    panAlt = PreviewPanel(this, "panAlt", 8, PicAlt);
    panNeu = PreviewPanel(this, "panNeu", 317, PicNeu);
    for (const TFilterSliderInfo& info : sliderInfo_) {
        auto* slider = new TFilterSlider(this);
        slider->setGeometry(kSliderLeft, info.top, kSliderRight - kSliderLeft, 30);
        slider->SetSliderMode(info.mode);
        slider->SetPosition(info.start);
        slider->SetChangeDelay(kChangeDelay);
        // Set only after mode and position, so that setting those cannot reach SliderChange from
        // the constructor, where the pure virtual Filter has no implementation yet.
        slider->OnChange = [this](TFilterSlider&) { SliderChange(); };
        QLabel* label = Named(new QLabel(QString::fromUtf8(info.label), this), info.labelName);
        label->setGeometry(8, info.top, kLabelWidth, slider->height());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setBuddy(slider);
        // Labels, Sliders and sliderInfo_ run parallel by index; PlaceLabels, ResetSliders and the
        // subclasses' FilterValues depend on it.
        Labels.push_back(label);
        Sliders.push_back(slider);
    }
    BtnZuruecksetzen = AddButton("BtnZuruecksetzen", QStringLiteral("Zurücksetzen"), 8);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), 464);
    BtnOK->setDefault(true);
    Button2 = AddButton("Button2", QStringLiteral("Abbrechen"), 544);
    MarkAsCancelButton(Button2);
    PlaceButtons();
    ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(0, kClientHeight - 10, kClientWidth, 10);
    connect(BtnZuruecksetzen, &QPushButton::clicked, this, [this] { BtnZuruecksetzenClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

void TDlgFilter::SetDIB(imaging::DibHandle dib) { PicAlt->Dib().SetDIB(std::move(dib)); }

// The pointer is borrowed from PicAlt and is null as long as no picture is set.
imaging::Dib* TDlgFilter::GetDIB() const { return PicAlt->Dib().Handle(); }

void TDlgFilter::SliderChange() {
    if (filtering_) return;  // a change still pending when OK began
    imaging::DibHandle preview = PicAlt->PreviewDIB();
    // Without a picture the right preview stays as it is.
    if (!preview) return;
    // Filters get at least 24 bits per pixel, here as in BtnOKClick.
    if (preview->BitCount() < 24) imaging::ConvertDIB(preview, 24);
    Filter(*preview, {});
    PicNeu->Dib().SetDIB(std::move(preview));
    PicNeu->repaint();
}

void TDlgFilter::ResetSliders() {
    for (size_t i = 0; i < Sliders.size(); ++i) Sliders[i]->SetPosition(sliderInfo_[i].start);
}

void TDlgFilter::BtnZuruecksetzenClick() {
    ResetSliders();
    // Refreshes the preview directly, without waiting for the sliders' delayed change.
    SliderChange();
}

void TDlgFilter::SetControlsEnabled(bool enabled) {
    for (TFilterSlider* slider : Sliders) slider->setEnabled(enabled);
    // Searches all descendants, so buttons added by a subclass are covered as well.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setEnabled(enabled);
}

// With no picture set the filtering is skipped and the dialog still accepts; RunFilterDialog then
// finds no DIB and returns none.
void TDlgFilter::BtnOKClick() {
    if (filtering_ || !FormCloseQuery(this)) return;
    if (imaging::Dib* picture = GetDIB()) {
        filtering_ = true;
        SetControlsEnabled(false);
        // Runs when the block is left, also by an exception from the filter, so the dialog cannot
        // stay locked. On the normal way it has run before accept().
        const auto restore = qScopeGuard([this] {
            filtering_ = false;
            SetControlsEnabled(true);
        });
        std::optional<TWaitCursor> wait;
        if (ShowsWaitCursor()) wait.emplace();
        TZRDib& full = PicAlt->Dib();
        if (picture->BitCount() < 24) full.ConvertDIB(24);
        // The event loop runs now and then from the progress report: the
        // window repaints and moves, while its controls wait.
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        // The handle is fetched anew rather than taken from picture, since the conversion above
        // works on the holder and may have given it another DIB.
        Filter(*full.Handle(), [this, &sinceEvents](int32_t percent) {
            if (ProgressBar1->value() != percent) ProgressBar1->setValue(percent);
            // With an interval of 25, reports after 10 and 20 ms only move the bar and one after
            // 30 ms runs the event loop. The clock restarts after the events, so their own time
            // does not count.
            if (sinceEvents.elapsed() >= EventInterval) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        });
        // The filter wrote into the DIB behind the holder's back, so the holder has to be told.
        full.PixelsChanged();
    }
    accept();
}

void TDlgFilter::reject() {
    if (!filtering_) TLocalizerDialog::reject();
}

void TDlgFilter::closeEvent(QCloseEvent* event) {
    if (filtering_) {
        // An ignored close event leaves the window open until the filter is done.
        event->ignore();
        return;
    }
    TLocalizerDialog::closeEvent(event);
}

void TDlgFilter::showEvent(QShowEvent* event) {
    TLocalizerDialog::showEvent(event);
    // Centres the dialog at its first showing only; later it stays where the user has moved it.
    if (placed_) return;
    placed_ = true;
    if (const QScreen* screen = this->screen()) {
        // The frame rectangle includes the title bar, and move() places the frame's corner, so the
        // whole window is centred and not just its contents.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

imaging::DibHandle RunFilterDialog(TDlgFilter& dialog, const imaging::Dib& picture) {
    // SetDIB is virtual, so this also fills the right preview in the way the subclass wants.
    dialog.SetDIB(imaging::CopyHandle(picture));
    if (dialog.exec() != QDialog::Accepted || !dialog.GetDIB()) return nullptr;
    // The dialog keeps its DIB and may be gone soon after, so the caller gets a copy of its own.
    return imaging::CopyHandle(*dialog.GetDIB());
}
