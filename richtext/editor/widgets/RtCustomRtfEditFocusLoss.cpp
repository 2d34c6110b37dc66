#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtCore/QCoreApplication>

// What the mouse did while the handler had taken the focus away is dropped:
// pending events pass unseen, a selection by dragging ends, and the next
// press only brings the focus back.
void TRtCustomRtfEdit::SettleAfterFocusLoss() {
    mouseSuppressed_ = true;
    QCoreApplication::processEvents();
    mouseSuppressed_ = false;
    focusLostInHandler_ = false;
    dragCandidate_ = false;
    core_.EndMouseSelecting();
    swallowNextPress_ = true;
}
