/*
 * A do-nothing manipulator: its mouse and cursor calls answer false, so the host goes on with its
 * own mouse handling.
 */
#include "figures/ElementManipulator.h"

TElementManipulator::TElementManipulator() {
    MatrixIdentity(Matrix);
    MatrixIdentity(InverseMatrix);
}

bool TElementManipulator::MouseDown(Qt::MouseButton, uint32_t, int32_t, int32_t) { return false; }

bool TElementManipulator::MouseMove(uint32_t, int32_t, int32_t) { return false; }

bool TElementManipulator::MouseUp(Qt::MouseButton, uint32_t, int32_t, int32_t) { return false; }

void TElementManipulator::GetBounds(TRect& bounds) { bounds = TRect{0, 0, 0, 0}; }

bool TElementManipulator::GetCursor(int32_t, int32_t, int32_t&) { return false; }

// Both matrices restart from identity, so repeated calls add no turn; call it after changing Angle
// or the centre.
void TElementManipulator::UpdateMatrices() {
    MatrixIdentity(Matrix);
    MatrixRotateAbout(Matrix, Angle, CenterX, CenterY);
    MatrixIdentity(InverseMatrix);
    MatrixRotateAbout(InverseMatrix, -Angle, CenterX, CenterY);
}
