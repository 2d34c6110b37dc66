/*
 * Extends Qt's file dialog with a pane that shows a delayed preview of the selected file. A
 * selection change stores the path and restarts the timer; when it fires, the handler set by
 * SetOnPreview draws into bitmap_, which the panel's paint callback then shows. The check box is
 * tested when the timer fires, and switching it on sends the stored path through SelectionChanged
 * again. Each way of ending the preview stops the timer first, so no late timeout draws over a
 * cleared pane.
 */
#include "design/widgets/ZROpenPictureDialog.h"

#include "foundation/widgets/FileDialogLanguage.h"
#include "design/widgets/CanvasPanel.h"
#include "foundation/Debug.h"
#include "foundation/Localizer.h"
#include "foundation/ViewTimer.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSize>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kPaneBorder = 6;
constexpr int kCheckPanelHeight = 30;
constexpr int kPaneWidth = 200;
// Room for the file list's name, size and date columns beside the preview.
constexpr QSize kStartSize(860, 500);
constexpr gdi::Color kWhite = gdi::Rgb(255, 255, 255);
constexpr const char* kSection = "TZROpenPictureDialog";

// The file dialog's own controls carry Qt's texts; the translators' export
// leaves them out.
void ExcludeDialogControls(QWidget* dialog, const QWidget* ownPane) {
    const QStringList properties = {QStringLiteral("Caption"), QStringLiteral("Hint"), QStringLiteral("Text"),
                                    QStringLiteral("Items")};
    for (QObject* child : dialog->findChildren<QObject*>()) {
        // Objects without a name cannot be listed for the export; the pane and its children are
        // passed over because their texts belong to the program.
        if (child->objectName().isEmpty() || child == ownPane || ownPane->isAncestorOf(qobject_cast<QWidget*>(child)))
            continue;
        for (const QString& property : properties)
            Localizer().AddExportExclusion(QString::fromLatin1(kSection), child->objectName(), property);
    }
    Localizer().AddExportExclusion(QString::fromLatin1(kSection), QStringLiteral("ZROpenPictureDialog"),
                                   QStringLiteral("Caption"));
}

}  // namespace

TZROpenPictureDialog::TZROpenPictureDialog(QWidget* parent)
    : TLocalizedWindow<QFileDialog>(parent, {}), timer_(std::make_unique<TQtViewTimer>()) {
    setObjectName(QStringLiteral("ZROpenPictureDialog"));
    // Qt's own dialog is needed because the pane is placed into its widget layout, which a native
    // dialog does not offer.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    ShowFilesInProgramLanguage(*this);
    timer_->OnTimeout = [this] { PreviewTimerFired(); };
    BuildPreviewPane();
    // This has to follow BuildPreviewPane, since it uses panel1_ to tell the program's controls
    // from Qt's.
    ExcludeDialogControls(this, panel1_);
    resize(sizeHint().expandedTo(kStartSize));
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { SelectionChanged(path); });
}

TZROpenPictureDialog::~TZROpenPictureDialog() { timer_->Stop(); }

void TZROpenPictureDialog::BuildPreviewPane() {
    panel1_ = new QWidget(this);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setFixedWidth(kPaneWidth);
    cliPanel_ = new TCanvasPanel(panel1_);
    cliPanel_->setObjectName(QStringLiteral("CliPanel"));
    cliPanel_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // 200 less two borders of 6 gives 188, the same as the width inside the pane's margins, so the
    // panel is at least about square.
    cliPanel_->setMinimumHeight(kPaneWidth - 2 * kPaneBorder);
    cliPanel_->SetOnPaint([this](TCanvasPanel& panel, QPainter& painter) {
        const QRect area = panel.contentsRect();
        // bitmap_ gets its size when the dialog is shown, so the white ground covers any part of
        // the panel it does not fill.
        painter.fillRect(area, Qt::white);
        if (!bitmap_.IsEmpty()) painter.drawImage(area.topLeft(), bitmap_.image());
    });
    auto* checkPanel = new QWidget(panel1_);
    checkPanel->setObjectName(QStringLiteral("CheckPanel"));
    checkPanel->setFixedHeight(kCheckPanelHeight);
    cbVorschau_ = new QCheckBox(checkPanel);
    cbVorschau_->setObjectName(QStringLiteral("cbVorschau"));
    cbVorschau_->setGeometry(kPaneBorder, 0, kPaneWidth - 2 * kPaneBorder - kPaneBorder, kCheckPanelHeight);
    cbVorschau_->setChecked(true);
    // The clicked signal comes from the user only, not from setChecked; that is why
    // SetPreviewEnabled calls PreviewCheckClicked itself.
    connect(cbVorschau_, &QCheckBox::clicked, this, [this] { PreviewCheckClicked(); });

    auto* pane = new QVBoxLayout(panel1_);
    pane->setContentsMargins(kPaneBorder, kPaneBorder, kPaneBorder, kPaneBorder);
    pane->setSpacing(0);
    pane->addWidget(cliPanel_, 1);
    pane->addWidget(checkPanel);
    // The file dialog's grid gets a column of its own at the right.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel1_, 0, grid->columnCount(), grid->rowCount(), 1);
    ResetBitmap();
}

// The callback belongs to the timer object, so the new timer must be given it again. A preview
// still waiting on the old timer is dropped.
void TZROpenPictureDialog::SetPreviewTimer(std::unique_ptr<TViewTimer> timer) {
    timer_->Stop();
    timer_ = std::move(timer);
    timer_->OnTimeout = [this] { PreviewTimerFired(); };
}

void TZROpenPictureDialog::SetPreviewEnabled(bool enabled) {
    cbVorschau_->setChecked(enabled);
    PreviewCheckClicked();
}

bool TZROpenPictureDialog::GetPreviewEnabled() const { return cbVorschau_->isChecked(); }

void TZROpenPictureDialog::AfterLocalize() { cbVorschau_->setText(LocalizedText("IDS_OPVorschau")); }

// The panel's size can differ from that at construction once the dialog is laid out and shown, so
// the bitmap is made anew to match.
void TZROpenPictureDialog::showEvent(QShowEvent* event) {
    TLocalizedWindow<QFileDialog>::showEvent(event);
    ResetBitmap();
}

void TZROpenPictureDialog::ResetBitmap() {
    const QSize size = cliPanel_->contentsRect().size();
    // At least one pixel each way keeps the bitmap valid while the panel has no area yet.
    bitmap_ = gdi::Bitmap(std::max(size.width(), 1), std::max(size.height(), 1));
}

void TZROpenPictureDialog::ClearPreview() {
    bitmap_.Fill(kWhite);
    cliPanel_->update();
}

// Each change restarts the delay, so moving quickly through the list draws only the file where the
// selection rests. The path is stored even for a folder or an empty name, so a later check box
// click does not bring back an older file.
void TZROpenPictureDialog::SelectionChanged(const QString& path) {
    timer_->Stop();
    currentPath_ = path;
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile() && file.isReadable()) {
        timer_->Start(kPreviewDelayMs);
    } else {
        ClearPreview();
    }
}

void TZROpenPictureDialog::PreviewTimerFired() {
    // Stopping here makes each start yield a single preview, even with a timer that repeats.
    timer_->Stop();
    if (cbVorschau_->isChecked()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // A handler that draws successfully need not touch the flag.
        bool success = true;
        try {
            if (onPreview_) onPreview_(*this, bitmap_, success, currentPath_);
        } catch (const std::exception& e) {
            Debug().Log(QStringLiteral("No preview of %1: %2").arg(currentPath_, QString::fromUtf8(e.what())));
            // Exceptions end here so that the wait cursor is restored below; each override needs
            // its matching restore.
            success = false;
        } catch (...) {
            success = false;
        }
        // This also wipes what a failing handler had already drawn.
        if (!success) bitmap_.Fill(kWhite);
        QGuiApplication::restoreOverrideCursor();
    }
    cliPanel_->update();
}

void TZROpenPictureDialog::PreviewCheckClicked() {
    if (cbVorschau_->isChecked()) {
        SelectionChanged(currentPath_);
    } else {
        timer_->Stop();
        ClearPreview();
    }
}

// Both accepting and cancelling pass through here, so a pending preview cannot fire after the
// dialog has closed.
void TZROpenPictureDialog::done(int result) {
    timer_->Stop();
    TLocalizedWindow<QFileDialog>::done(result);
}
