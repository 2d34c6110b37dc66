/*
 * Connects a figure's turned box with an exchangeable shape object made by the shape factory. The
 * box supplies the geometry, and SyncShape passes it to the shape for a given canvas. The handle
 * record lives in the shape; the tracker holds a copy, which must be renewed whenever the shape or
 * its handles change. A replaced shape therefore needs MakeShape, then HookShape, then
 * UpdateTransform, in that order.
 */
#include "figures/AutoForm.h"

#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureStream.h"
#include "figures/Tracker.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/AutoShape.h"

TAutoForm::TAutoForm(TChildBase* owner) : TShapeFigure(owner, kDefaultShape), shapeClass_(kDefaultShape) {
    Kind = TFigureKind::AutoForm;
    TAutoForm::CreateTracker();
    HookShape();
}

// ---- the shape

void TAutoForm::MakeShape(const std::string& name) {
    try {
        Shape = AutoShapeFactory().CreateShape(name);
        // The name is stored in the factory's registered form, and only once the shape has been
        // made.
        shapeClass_ = AutoShapeFactory().RegisteredName(name);
    } catch (const std::exception&) {
        Shape = AutoShapeFactory().CreateShape(kFallbackShape);
        shapeClass_ = kFallbackShape;
    }
}

void TAutoForm::HookShape() {
    // The callback belongs to the shape object, so a newly made shape has to be hooked again
    // before its changes reach the tracker.
    Shape->OnChange = [this](TAbstractAutoShape&) { CopyHandlesToTracker(); };
    CopyHandlesToTracker();
}

void TAutoForm::CopyHandlesToTracker() {
    if (Tracker) RectTracker().AdjustHandles = Shape->HotTrackData;
}

void TAutoForm::SetShapeClass(const std::string& name) {
    // Comparing registered names makes two spellings of one class equal, so the shape and its
    // adjusted handles survive.
    if (AutoShapeFactory().RegisteredName(name) != AutoShapeFactory().RegisteredName(shapeClass_)) {
        MakeShape(name);
        HookShape();
        UpdateTransform();
    }
    CopyHandlesToTracker();
}

// ---- geometry and drawing

void TAutoForm::UpdateTransform() {
    TRechteck::UpdateTransform();
    SyncShape(WindowCanvas());
}

void TAutoForm::Invalidate() {
    TScaleCanvas& canvas = WindowCanvas();
    SyncShape(canvas);
    // The sum is formed in 64 bits so that it cannot overflow. A pen of 3 pixels gives a margin of
    // 2 * 3 + 2 = 8.
    const int32_t margin = gdi::Saturated(2 * int64_t{PenPixels(canvas)} + 2);
    InvalidateDeviceRect(Shape->GetUpdateRect().Inflated(margin, margin));
}

TRect TAutoForm::GetExtent(const TCustomScaler& scaler) const {
    SyncShape(scaler);
    const TRect extent = gdi::UnionRect(TRechteck::GetExtent(scaler), Shape->GetBounds());
    // Measuring has put the one shared shape into the units of the given scaler; this brings it
    // back to window units.
    SyncShape(WindowCanvas());
    return extent;
}

// ---- tracker

void TAutoForm::CreateTracker() {
    TRechteck::CreateTracker();
    HookAdjustHandles();
    // The test lets the tracker be created before there is a shape.
    if (Shape) CopyHandlesToTracker();
}

// An abandoned handle drag leaves the shape with the last feedback entry.
void TAutoForm::RestoreHandles(const THotTrackData& handles) {
    Shape->SetHotTrackData(handles);
}

void TAutoForm::ApplyTrackResult(TRectTracker& tracker, const TTrackGeometry& g) {
    TRechteck::ApplyTrackResult(tracker, g);
    CopyHandlesToTracker();
    tracker.InvalidateHandles();
}

void TAutoForm::TrackHandleFeedback(int32_t index, const THotTrackEntry& entry) {
    Shape->SetAdjustHandle(index, entry);
    DrawInvertedMask(0xFF8080);
}

void TAutoForm::ApplyHandle(int32_t index, const THotTrackEntry& entry) {
    DrawInvertedMask(0xFF8080);  // erases the last outline of the drag
    Shape->SetAdjustHandle(index, entry);
    CopyHandlesToTracker();
    // Both areas need repainting: the one in OldBounds and the one the reshaped figure covers now.
    InvalidateDeviceRect(OldBounds);
    Invalidate();
}

// ---- records, snapshots, copies

void TAutoForm::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    TAutoFormRecord{shapeClass_, Shape->HotTrackData}.Write(filer);
}

void TAutoForm::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TAutoFormRecord record;
    record.Read(filer);
    MakeShape(record.ShapeClass);
    // The stored handles replace the new shape's own before HookShape copies them to the tracker.
    Shape->SetHotTrackData(record.HotTrack);
    HookShape();
    UpdateTransform();
}

void TAutoForm::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    WriteHotTrackData(stream, Shape->HotTrackData);
}

void TAutoForm::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    THotTrackData handles;
    ReadHotTrackData(stream, handles);
    // The handles go into whatever shape the figure has now, so its class must be the one it had
    // when the snapshot was taken.
    Shape->SetHotTrackData(handles);
    CopyHandlesToTracker();
    UpdateTransform();
}

void TAutoForm::Assign(const TFigure& source) {
    const auto* form = dynamic_cast<const TAutoForm*>(&source);
    if (!form) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    // A shape of the same class is kept and only takes over the source's handles.
    if (form->shapeClass_ != shapeClass_) MakeShape(form->shapeClass_);
    Shape->SetHotTrackData(form->Shape->HotTrackData);
    HookShape();
    UpdateTransform();
}

std::unique_ptr<TFigure> TAutoForm::Clone() const {
    auto copy = std::make_unique<TAutoForm>(Owner);
    copy->Assign(*this);
    return copy;
}
