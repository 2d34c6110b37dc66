// The document window's mouse gestures on its view: the drawing modes, the
// select gestures (handles, Shift toggles, rubber band, moving with snapped
// outlines) and the inverting feedback drawn into the view's presented frame.

#include "app/Child.h"

#include "app/DottedLine.h"
#include "app/DrawModes.h"
#include "app/Master.h"
#include "app/MMWindow.h"

#include "design/EinzelEtikett.h"
#include "figures/Rasten.h"
#include "figures/RTFTabelleDataManipulator.h"
#include "figures/Tracker.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/AutoShape.h"

#include <QtCore/QString>

namespace {

// The pen of the rubber bands and move outlines ($00BBGGRR: blue).
constexpr gdi::Color kRubberColor = 0xFF0000;
constexpr double kRightClickZoomStep = 0.3;

// The window's frame canvas with the inverting pen; afterwards a solid black
// pen, the copy mode and a solid brush.
class TInvertingPen {
public:
    // With this raster mode, drawing the same outline twice restores the picture: on white the
    // blue pen gives blue, and blue on blue gives white again. Each erasing draw therefore has to
    // repeat the position and pen style of the draw it undoes. The null brush keeps the inside of
    // a shape untouched.
    TInvertingPen(gdi::Canvas& canvas, gdi::PenStyle style) : canvas_(canvas) {
        canvas_.pen().width = 1;
        canvas_.pen().style = style;
        canvas_.pen().color = kRubberColor;
        canvas_.brush().style = gdi::BrushStyle::Null;
        canvas_.SetROP2(gdi::Rop2::NotXorPen);
    }
    ~TInvertingPen() {
        canvas_.pen().style = gdi::PenStyle::Solid;
        canvas_.pen().color = gdi::Rgb(0, 0, 0);
        canvas_.brush().style = gdi::BrushStyle::Solid;
        canvas_.SetROP2(gdi::Rop2::CopyPen);
    }
    TInvertingPen(const TInvertingPen&) = delete;
    TInvertingPen& operator=(const TInvertingPen&) = delete;

private:
    gdi::Canvas& canvas_;
};

// Modes without an outline of their own, the zoom tool among them, get a rectangle.
const char* OutlineShapeClass(uint8_t mode) {
    if (mode == kModeEllipse) return "TEllipseShape";
    return "TRechteckShape";
}

}  // namespace

// The handlers keep a pointer to this window, so the view must not call them once the window is
// gone.
void TChild::ConnectEditing() {
    mmWin_->OnMouseDown = [this](Qt::MouseButton button, uint32_t shift, int x, int y) { pbMouseDown(button, shift, x, y); };
    mmWin_->OnMouseMove = [this](uint32_t shift, int x, int y) { pbMouseMove(shift, x, y); };
    mmWin_->OnMouseUp = [this](Qt::MouseButton button, uint32_t shift, int x, int y) { pbMouseUp(button, shift, x, y); };
    ConnectKeys();
    ConnectFieldPanel();
    OnFiguresMenu = [this](QPoint screen, int32_t state) { ShowContextMenu(screen, state); };
}

// Creation modes drop the selection, the other modes show its handles again. The mode is stored
// even without a current design; choosing the mode already set changes nothing.
void TChild::SetDrawMode(uint8_t mode) {
    if (mode == drawMode_) return;
    drawMode_ = mode;
    if (!currentDesign_) return;
    if (IsCreationMode(mode)) {
        currentDesign_->DeselectAll();
    } else {
        currentDesign_->SetHandlesVisible(1);
    }
}

void TChild::SelectionChanged(TEinzelEtikett&) {
    // The design has asked the main window for its refresh already.
    UpdateTableEditor();
}

// ---- the three mouse events

void TChild::pbMouseDown(Qt::MouseButton button, uint32_t shift, int x, int y) {
    // Cleared on any press, because pbMouseUp repaints this area after right-button releases as
    // well.
    gesture_.InvalidRect = {};
    if (button == Qt::MiddleButton) return;
    if (shift & kDoubleClick) {
        // The dialogs need the mouse the view holds from its press.
        mmWin_->ReleaseMouseCapture();
        EditSelectedFigure();
        return;
    }
    if (button == Qt::RightButton) {
        // A right click during a left drag is ignored, since a menu or a zoom would disturb the
        // outline on the screen.
        if (gesture_.Dragging) return;
        mmWin_->ReleaseMouseCapture();
        if (drawMode_ == kModeZoom) {
            const TScaleCanvas& canvas = mmWin_->WindowCanvas();
            // Zooms out around the clicked point by a fixed amount, from 1.0 to 0.7; the point is
            // passed in millimetres, so it is converted at the old zoom.
            mmWin_->ZoomAt(mmWin_->GetZoom() - kRightClickZoomStep, canvas.PixelToMMX(x), canvas.PixelToMMY(y));
            UpdateRulers();
            mmWin_->InvalidateAll();
            return;
        }
        ContextClick(x, y);
        return;
    }
    if (button != Qt::LeftButton || !currentDesign_) return;
    gesture_.SelectState = TChildGesture::kSelectNone;
    // Set before SelectMouseDown, which clears it again when a handle's drag is already over.
    gesture_.Dragging = true;
    const TPoint p{x, y};
    if (drawMode_ == kModeSelect) {
        gesture_.StartPoint = gesture_.CurrentPoint = p;
        SelectMouseDown(shift, x, y);
    } else {
        // The zoom tool works with raw pixels, while a new figure starts on the snapping grid.
        const TPoint snapped = drawMode_ == kModeZoom ? p : SnapPixelPoint(p, mmWin_->GetScaleCanvas());
        gesture_.StartPoint = gesture_.CurrentPoint = snapped;
        PrepareOutlineShape();
    }
    // Both corners are equal after the press, so the erasing draw of the first move meets a == b
    // in DrawRubberShape and leaves no stray outline.
    gesture_.RubberStart = gesture_.StartPoint;
    gesture_.RubberEnd = gesture_.CurrentPoint;
}

void TChild::pbMouseMove(uint32_t shift, int x, int y) {
    UpdateCursorMarks(x, y);
    if (!gesture_.Dragging) {
        SetViewCursorForMode(shift, x, y);
        return;
    }
    const TPoint p{x, y};
    if (drawMode_ == kModeSelect) {
        SelectMouseMove(shift, x, y);
    } else if (drawMode_ == kModeLine) {
        // Erases the old line with its old corners, so it has to come before they change.
        DrawRubberLine();
        gesture_.CurrentPoint = SnapPixelPoint(p, mmWin_->GetScaleCanvas());
        gesture_.RubberStart = gesture_.StartPoint;
        gesture_.RubberEnd = gesture_.CurrentPoint;
        DrawRubberLine();
    } else {
        if (Master) Master->SetStatusText(LocalizedText("IDS_CHILDMSG7"));
        DrawRubberShape(gesture_.RubberStart, gesture_.RubberEnd);
        gesture_.CurrentPoint = drawMode_ == kModeZoom ? p : SnapPixelPoint(p, mmWin_->GetScaleCanvas());
        // CurrentPoint keeps the unconstrained position; only the drawn corners follow Ctrl and
        // Shift. A modifier pressed or released in mid-drag can therefore be applied afresh by
        // ReplayMouseMove.
        const TRubberBand band = ConstrainDragRect(gesture_.StartPoint, gesture_.CurrentPoint, shift);
        gesture_.RubberStart = band.start;
        gesture_.RubberEnd = band.end;
        DrawRubberShape(gesture_.RubberStart, gesture_.RubberEnd);
    }
}

void TChild::pbMouseUp(Qt::MouseButton button, uint32_t shift, int x, int y) {
    if (button == Qt::MiddleButton) return;
    // Also after a creator failed: the main window's tools follow and the
    // gesture's area is repainted.
    struct GestureEnd {
        TChild& w;
        ~GestureEnd() {
            w.RequestToolStateRefresh();
            if (!w.gesture_.InvalidRect.IsEmpty()) w.mmWin_->InvalidateRect(w.gesture_.InvalidRect);
        }
    } end{*this};
    if (!gesture_.Dragging || button != Qt::LeftButton) return;
    if (Master) Master->SetStatusText(QString());
    // Cleared before the handlers run: a creator may open a dialog, and mouse moves that arrive
    // meanwhile must not draw another band.
    gesture_.Dragging = false;
    if (drawMode_ == kModeSelect) {
        SelectMouseUp(shift, x, y);
    } else if (drawMode_ == kModeZoom) {
        // The second draw erases the band and must come before the zoom changes the view.
        DrawRubberShape(gesture_.RubberStart, gesture_.RubberEnd);
        mmWin_->GetScaleCanvas().Canvas().SelectClipRgn(nullptr);
        ZoomToDraggedRect(gesture_.StartPoint, gesture_.CurrentPoint, shift);
    } else {
        CreationMouseUp();
    }
}

void TChild::SetViewCursorForMode(uint32_t shift, int x, int y) {
    if (drawMode_ == kModeSelect) {
        int32_t cursor = 0;
        // The table editor is asked first; the design sets a cursor only where the editor has none
        // to offer.
        if (TableEditorValid() && tableEditor_->GetCursor(x, y, cursor)) {
            mmWin_->SetCursor(cursor);
        } else if (currentDesign_) {
            currentDesign_->UpdateCursor(x, y);
        }
        return;
    }
    mmWin_->SetCursor(DrawModeCursor(drawMode_, (shift & kCtrlKey) != 0));
}

// ---- creation modes

void TChild::CreationMouseUp() {
    // A copy, because the erasing draw, the size rule and the creator must all go by the mode the
    // drag was made in.
    const uint8_t mode = drawMode_;
    if (mode == kModeLine) {
        DrawRubberLine();
    } else {
        // Erased while the corners are still those that were drawn; the click rule below may move
        // the end corner.
        DrawRubberShape(gesture_.RubberStart, gesture_.RubberEnd);
    }
    // A click makes a 100 x 100 pixel figure, or a 100-pixel line.
    if (!IsRealDrag(mode, gesture_.RubberStart, gesture_.RubberEnd)) {
        // A click at (40, 60) ends at (140, 160), or at (140, 60) for a line, which stays
        // horizontal.
        gesture_.RubberEnd.x = gesture_.RubberStart.x + 100;
        if (mode != kModeLine) gesture_.RubberEnd.y = gesture_.RubberStart.y + 100;
    }
    // Every creation mode is used once, also when its creator fails.
    struct CreationEnd {
        TChild& w;
        ~CreationEnd() {
            w.mmWin_->GetScaleCanvas().Canvas().SelectClipRgn(nullptr);
            w.SwitchToSelectTool();
            w.mmWin_->SetCursor(0);
        }
    } end{*this};
    // The creators' dialogs need the mouse that the view holds since the press.
    mmWin_->ReleaseMouseCapture();
    CreateFigure(mode, gesture_.RubberStart, gesture_.RubberEnd);
}

// Runs on the press of any mode but select. The handles are copied so that DrawRubberShape can put
// them back before a draw.
void TChild::PrepareOutlineShape() {
    const std::string name = drawMode_ == kModeAutoShape ? autoShapeClass_ : OutlineShapeClass(drawMode_);
    gesture_.OutlineShape = AutoShapeFactory().CreateShape(name);
    gesture_.OutlineHotTrack = gesture_.OutlineShape->HotTrackData;
}

void TChild::DrawRubberLine() {
    gdi::Canvas& canvas = mmWin_->WindowCanvas().Canvas();
    const TInvertingPen pen(canvas, gdi::PenStyle::Solid);
    canvas.MoveTo(gesture_.RubberStart.x, gesture_.RubberStart.y);
    canvas.LineTo(gesture_.RubberEnd.x, gesture_.RubberEnd.y);
}

void TChild::DrawRubberShape(TPoint a, TPoint b) {
    TAbstractAutoShape* shape = gesture_.OutlineShape.get();
    if (!shape) return;
    // Starting from the handles as created makes the erasing draw give the same outline as the
    // draw before it, whatever sizes lay in between.
    shape->SetHotTrackData(gesture_.OutlineHotTrack);
    if (a == b) return;
    const TRect box = RubberShapeBox(a, b);
    // The shape is placed by its centre and size. The sum is taken in 64 bits against overflow;
    // left 10 and right 41 give 25.
    shape->SetCenterX(static_cast<int32_t>((int64_t{box.left} + box.right) / 2));
    shape->SetCenterY(static_cast<int32_t>((int64_t{box.top} + box.bottom) / 2));
    shape->SetWidth(box.Width());
    shape->SetHeight(box.Height());
    shape->SetAngle(0);
    gdi::Canvas& canvas = mmWin_->WindowCanvas().Canvas();
    // The pen style depends on the mode, so drawMode_ must not change while a band is on the
    // screen, or erasing it would leave traces.
    const TInvertingPen pen(canvas, drawMode_ == kModeZoom ? gdi::PenStyle::Dot : gdi::PenStyle::Solid);
    shape->DrawOutline(canvas);
}

// ---- the select mode

void TChild::SelectMouseDown(uint32_t shift, int x, int y) {
    TEinzelEtikett& design = *currentDesign_;
    // The editor takes the press before handles and figures. SelectState is still kSelectNone from
    // pbMouseDown, so no band or move starts alongside.
    if (TableEditorMouseDown(Qt::LeftButton, shift, x, y)) return;
    gesture_.OutlineDrawn = false;
    gesture_.Moved = false;
    gesture_.SelectState = TChildGesture::kSelectNone;
    // A handle under the point: its tracker has run the whole drag.
    if (design.TrackerMouseDown(x, y)) {
        UpdateTableEditor();
        gesture_.SelectState = TChildGesture::kSelectTracker;
        // The drag is finished by now, so a release that still arrives must not be handled as the
        // end of a gesture.
        gesture_.Dragging = false;
        return;
    }
    const TPoint p{x, y};
    // Without a selection, Shift acts like a plain press. With one, a press on empty space starts
    // a band and, unlike the plain press, does not deselect first.
    if (design.GetSelectionState() != 0 && (shift & kShiftKey)) {
        const int32_t hit = design.HitTestFigures(x, y);
        if (hit < 0) {
            gesture_.SelectState = TChildGesture::kSelectBand;
            return;
        }
        // The handles are hidden before the selection changes and come back in SelectMouseUp.
        // SelectState stays kSelectNone, so a toggled figure is not dragged.
        design.SetHandlesVisible(0);
        design.ToggleSelection(hit);
        return;
    }
    bool hitSelected = false;
    const int32_t hit = design.FigureAt(x, y, hitSelected);
    if (hit < 0) {
        design.DeselectAll();
        gesture_.SelectState = TChildGesture::kSelectBand;
        return;
    }
    // A press on a figure that is already selected keeps the whole selection, so that several
    // figures can be dragged together.
    if (!hitSelected) {
        design.DeselectAll();
        design.SelectFigure(hit);
    }
    StartMove(p);
}

// The rectangles are taken before anything moves: snapping measures from the original place
// throughout the drag, and the release needs the old bounds for repainting.
void TChild::StartMove(TPoint p) {
    gesture_.SelectionRect = currentDesign_->GetSelectionPixelRect();
    gesture_.SelectionBounds = currentDesign_->GetSelectionBounds();
    gesture_.CurrentPoint = p;
    gesture_.FirstMove = true;
    gesture_.SelectState = TChildGesture::kSelectMove;
}

void TChild::SelectMouseMove(uint32_t shift, int x, int y) {
    if (TableEditorMouseMove(shift, x, y)) return;
    TPoint p{x, y};
    if (gesture_.SelectState == TChildGesture::kSelectBand) {
        if (gesture_.OutlineDrawn) DrawRubberBand();
        gesture_.CurrentPoint = p;
        DrawRubberBand();
        gesture_.OutlineDrawn = true;
        return;
    }
    if (gesture_.SelectState != TChildGesture::kSelectMove) return;
    // The threshold is tested until it has been passed once; after that the outline follows the
    // mouse even back near the start.
    if (!gesture_.Moved && !IsRealDrag(kModeSelect, p, gesture_.StartPoint)) return;
    gesture_.Moved = true;
    if (gesture_.FirstMove) {
        // There is no outline yet, and an erasing draw would put one on the screen.
        gesture_.FirstMove = false;
    } else {
        DrawMoveOutlines(gesture_.CurrentPoint);
    }
    if (shift & kCtrlKey) p = LockDominantAxis(gesture_.StartPoint, p);
    // Ctrl locks the axis before this, so snapping starts from the locked point. The release
    // repeats both steps in the same order, so that the figures land where the outline showed
    // them.
    gesture_.CurrentPoint = SnapMoveDelta(gesture_.SelectionRect, gesture_.StartPoint, p, mmWin_->GetScaleCanvas());
    DrawMoveOutlines(gesture_.CurrentPoint);
    gesture_.OutlineDrawn = true;
}

void TChild::SelectMouseUp(uint32_t shift, int x, int y) {
    TEinzelEtikett& design = *currentDesign_;
    if (TableEditorMouseUp(Qt::LeftButton, shift, x, y)) return;
    TPoint p{x, y};
    switch (gesture_.SelectState) {
    case TChildGesture::kSelectMove:
        if (design.SelectedCount() == 0) break;
        // The outline goes first: the release need not be where the last one was drawn.
        if (gesture_.OutlineDrawn) DrawMoveOutlines(gesture_.CurrentPoint);
        gesture_.OutlineDrawn = false;
        // Tested again at the release: a drag that comes back close to its start leaves the
        // figures where they were.
        if (IsRealDrag(kModeSelect, p, gesture_.StartPoint)) {
            if (shift & kCtrlKey) p = LockDominantAxis(gesture_.StartPoint, p);
            gesture_.CurrentPoint = SnapMoveDelta(gesture_.SelectionRect, gesture_.StartPoint, p, mmWin_->GetScaleCanvas());
            // The old place is repainted from the bounds saved by StartMove, as the selection has
            // other bounds after the move.
            mmWin_->InvalidateRect(gesture_.SelectionBounds);
            design.SetHandlesVisible(0);
            design.MoveSelectionByPixels(gesture_.StartPoint, gesture_.CurrentPoint);
        }
        break;
    case TChildGesture::kSelectBand:
        if (gesture_.OutlineDrawn) DrawRubberBand();
        gesture_.OutlineDrawn = false;
        design.SelectInRect({gesture_.StartPoint.x, gesture_.StartPoint.y, gesture_.CurrentPoint.x, gesture_.CurrentPoint.y});
        break;
    default:
        break;
    }
    // Reached for all select states, so handles hidden by a toggle or a move are shown again.
    design.SetHandlesVisible(1);
    UpdateTableEditor();
}

void TChild::DrawRubberBand() {
    const TRect band = TRect{gesture_.StartPoint.x, gesture_.StartPoint.y, gesture_.CurrentPoint.x, gesture_.CurrentPoint.y}.Normalized();
    DrawDottedRect(mmWin_->WindowCanvas().Canvas(), band.left, band.top, band.right, band.bottom);
}

// Draws at the same p erase each other as long as StartPoint and the scaling stay the same. With
// 10 pixels per millimetre, a drag from x = 100 to 160 adds 6 mm to the offset.
void TChild::DrawMoveOutlines(TPoint p) {
    // The outlines drawn as if the world were shifted by the distance moved.
    TScaleCanvas& view = mmWin_->WindowCanvas();
    // The second scale canvas draws on the same underlying canvas, so the inverting pen set on the
    // view's canvas applies to it too.
    TScaleCanvas moved(&view.Canvas());
    moved.AssignScaling(view);
    moved.SetWorldOffsetX(view.WorldOffsetX + view.PixelToMM(p.x - gesture_.StartPoint.x));
    moved.SetWorldOffsetY(view.WorldOffsetY + view.PixelToMM(p.y - gesture_.StartPoint.y));
    const TInvertingPen pen(view.Canvas(), gdi::PenStyle::Solid);
    currentDesign_->DrawSelectionOutlines(moved);
}

// ---- double and right clicks

void TChild::EditSelectedFigure() {
    if (!currentDesign_ || currentDesign_->SelectedCount() != 1) return;
    if (currentDesign_->CanEditText()) {
        currentDesign_->EditSelectedText();
    } else if (currentDesign_->CanEditProperties()) {
        currentDesign_->EditProperties();
        UpdateTableEditor();
    }
}

// The state tells the menu what was hit: 2 a figure already selected, with the selection kept; 1 a
// figure that is now the sole selection; 0 no figure, with the selection left as it was.
void TChild::ContextClick(int x, int y) {
    if (!currentDesign_) return;
    TEinzelEtikett& design = *currentDesign_;
    int32_t state = 0;
    if (design.HitTestSelected(x, y) >= 0) {
        state = 2;
    } else if (const int32_t hit = design.HitTestFigures(x, y); hit >= 0) {
        design.DeselectAll();
        design.SelectFigure(hit);
        design.SetHandlesVisible(1);
        state = 1;
    }
    PopUpFiguresMenu({x, y}, state);
}

// ConnectEditing sets the handler, which takes screen coordinates. The select tool is chosen after
// the handler returns, and also when none is set.
void TChild::PopUpFiguresMenu(TPoint client, int32_t state) {
    if (OnFiguresMenu) {
        const TPoint screen = mmWin_->ClientToScreen(client);
        OnFiguresMenu(QPoint(screen.x, screen.y), state);
    }
    SwitchToSelectTool();
}
