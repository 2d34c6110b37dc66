// The on-page editor of a table figure's columns and rows: it exists while
// exactly one table figure is selected, takes the select gestures that start
// on its handles, and gives the figure the table's new size when a drag ends.

#include "app/Child.h"

#include "app/MMWindow.h"
#include "app/Master.h"
#include "design/EinzelEtikett.h"
#include "figures/RTFTabelle.h"
#include "figures/RTFTabelleDataManipulator.h"

void TChild::UpdateTableEditor() {
    // The old handles are invalidated first, because only the old editor knows where they are
    // drawn.
    if (tableEditor_) tableEditor_->InvalidateHandles();
    tableEditor_.reset();
    tableFigure_ = nullptr;
    // With no selection or several figures tableFigure_ stays null, and the cast gives null for a
    // figure of another kind; either way no editor is made.
    if (currentDesign_ && currentDesign_->SelectedCount() == 1)
        tableFigure_ = dynamic_cast<TRTFTabelle*>(currentDesign_->GetSelected(0));
    if (!tableFigure_) return;
    tableEditor_ = std::make_unique<TRTFTabelleDataManipulator>(*tableFigure_->TableData, *mmWin_);
    // Asks for the design at the time of the call, not the one current when the editor was made,
    // hence the test inside.
    tableEditor_->OnChanging = [this](TElementManipulator&) {
        if (currentDesign_) currentDesign_->BeginPropertyUndo("IDS_UNDOPROPERTIES");
    };
    // The editor needs the figure's position and size before its new handles can be invalidated.
    SyncTableEditor();
    tableEditor_->InvalidateHandles();
}

// May replace the editor or drop it when the selection has changed, so call it before each use of
// tableEditor_. After true, tableFigure_ and currentDesign_ are set as well.
bool TChild::TableEditorValid() {
    if (!tableEditor_) return false;
    const bool stillSelected = currentDesign_ && currentDesign_->SelectedCount() == 1 &&
                               currentDesign_->GetSelected(0) == tableFigure_;
    if (!stillSelected) UpdateTableEditor();
    return tableEditor_ != nullptr;
}

void TChild::SyncTableEditor() {
    if (!tableEditor_ || !tableFigure_) return;
    tableEditor_->CenterX = static_cast<float>(tableFigure_->CenterX);
    tableEditor_->CenterY = static_cast<float>(tableFigure_->CenterY);
    tableEditor_->Width = static_cast<float>(tableFigure_->Width);
    tableEditor_->Height = static_cast<float>(tableFigure_->Height);
    tableEditor_->Angle = static_cast<float>(tableFigure_->Angle);
    // Comes last, after the values above have been set.
    tableEditor_->UpdateMatrices();
}

bool TChild::TableEditorMouseDown(Qt::MouseButton button, uint32_t shift, int x, int y) {
    if (!TableEditorValid()) return false;
    // Taken at each press, so a changed grid width counts from the next drag on; without a main
    // window the step stays as it was.
    if (Master) tableEditor_->Step = static_cast<float>(Master->GitterWeite());
    SyncTableEditor();
    if (tableEditor_->MouseDown(button, shift, x, y)) return true;
    // Any other press: the editor goes, and the selection decides on the release.
    tableEditor_->GetBounds(gesture_.InvalidRect);
    // The bounds are saved in the gesture first, since they cannot be asked for once the editor is
    // gone.
    tableEditor_.reset();
    tableFigure_ = nullptr;
    return false;
}

bool TChild::TableEditorMouseMove(uint32_t shift, int x, int y) {
    return TableEditorValid() && tableEditor_->MouseMove(shift, x, y);
}

bool TChild::TableEditorMouseUp(Qt::MouseButton button, uint32_t shift, int x, int y) {
    if (!TableEditorValid()) return false;
    TRect oldBounds;
    // Read before the release is handled, so that the area the table had during the drag can be
    // repainted even if its size changes.
    tableEditor_->GetBounds(oldBounds);
    if (!tableEditor_->MouseUp(button, shift, x, y)) return false;
    TEinzelEtikett& design = *currentDesign_;
    design.SetHandlesVisible(0);
    // Invalidated here with the old geometry and again after the setters with the new one; leaving
    // out either would leave part of the change unpainted.
    tableFigure_->Invalidate();
    mmWin_->InvalidateRect(oldBounds);
    // The reverse of SyncTableEditor, except that the angle is not written back.
    tableFigure_->SetWidth(tableEditor_->Width);
    tableFigure_->SetHeight(tableEditor_->Height);
    tableFigure_->SetCenterX(tableEditor_->CenterX);
    tableFigure_->SetCenterY(tableEditor_->CenterY);
    tableFigure_->Invalidate();
    tableEditor_->InvalidateHandles();
    design.SetHandlesVisible(1);
    SetModified(true);
    return true;
}
