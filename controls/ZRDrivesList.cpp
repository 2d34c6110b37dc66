#include "controls/ZRDrivesList.h"

#include <QtCore/QScopedValueRollback>

#include <algorithm>

namespace {

// The text starts after the picture; the picture keeps a pixel above and
// below it even with a small font.
constexpr int kDrivesListTextLeft = 22;
constexpr int kDrivesListMinimumHeight = 18;

}  // namespace

TZRDrivesList::TZRDrivesList(QWidget* parent, TVolumeSource source)
    : TDriveListBase(parent, std::move(source), {kDrivesListTextLeft, 1, kDrivesListMinimumHeight}) {
    // A line chosen by a click or by the arrow keys makes its volume the drive.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (selectingItself_ || row < 0 || RootOfRow(row) == drive_) return;
        drive_ = RootOfRow(row);
        if (OnClick) OnClick(*this);
    });
    UpdateDrives();
}

QString TZRDrivesList::DisplayName(const shell::Volume& volume) {
    if (volume.label.isEmpty()) return volume.rootPath;
    return QStringLiteral("%1 (%2)").arg(volume.label, volume.rootPath);
}

void TZRDrivesList::Rebuild() {
    const QScopedValueRollback<bool> quiet(selectingItself_, true);
    clear();
    for (const shell::Volume& volume : Volumes())
        if (drivesType_.Contains(volume.type)) AddVolumeLine(DisplayName(volume), volume);
}

void TZRDrivesList::UpdateDrives() {
    const QString remembered = currentRow() >= 0 ? RootOfRow(currentRow()) : drive_;
    Rebuild();
    if (count() == 0) return;
    const int row = std::max(RowOfRoot(remembered), 0);
    const QScopedValueRollback<bool> quiet(selectingItself_, true);
    setCurrentRow(row);
    drive_ = RootOfRow(row);
}

void TZRDrivesList::SetDrive(const QString& rootPath) {
    const int row = RowOfRoot(rootPath);
    if (row < 0) return;
    {
        const QScopedValueRollback<bool> quiet(selectingItself_, true);
        setCurrentRow(row);
    }
    drive_ = rootPath;
    if (OnClick) OnClick(*this);
}

void TZRDrivesList::SelectNone() {
    const QScopedValueRollback<bool> quiet(selectingItself_, true);
    setCurrentRow(-1);
    clearSelection();
    drive_.clear();
}

void TZRDrivesList::focusInEvent(QFocusEvent* event) {
    const bool none = drive_.isEmpty() && currentRow() < 0;
    const QScopedValueRollback<bool> quiet(selectingItself_, true);
    TDriveListBase::focusInEvent(event);
    // The view makes its first line current as it takes the focus: that is no choice.
    if (none) setCurrentRow(-1);
}

void TZRDrivesList::SetDrivesType(TDrivesType types) {
    drivesType_ = types;
    UpdateDrives();
}
