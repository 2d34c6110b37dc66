/*
 * Sets a dialog's minimum size again whenever its layout requests a new pass or the dialog is
 * shown.
 */
#include "controls/MinimumSizeFloor.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

TMinimumSizeFloor::TMinimumSizeFloor(QWidget* dialog, QSize floor) : QObject(dialog), dialog_(dialog), floor_(floor) {
    dialog->installEventFilter(this);
    Apply();
}

bool TMinimumSizeFloor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dialog_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) Apply();
    return false;
}

void TMinimumSizeFloor::Apply() {
    const QLayout* layout = dialog_->layout();
    // Width and height are compared separately: a layout minimum of 300 x 120 and a floor of 250 x
    // 200 give 300 x 200.
    dialog_->setMinimumSize(layout ? layout->totalMinimumSize().expandedTo(floor_) : floor_);
}
