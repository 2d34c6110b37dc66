/*
 * Keeps a set of figures in step with one frame rectangle. A geometry setter works out the change
 * against the frame's old value, applies it to the members through their virtual setters and then
 * updates the frame, so nested groups follow by recursion. Handle drags rest on a snapshot:
 * BeginTrack stores frame and members, and each feedback step and the final result start again
 * from it. The document record and the snapshot stream both put the frame first and the members
 * last, and the reading side must keep the order of the writing side.
 */
#include "figures/FigureGroup.h"

#include "document/EtikettFiler.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureFactory.h"
#include "figures/FigureStream.h"
#include "figures/Tracker.h"
#include "foundation/ScaleCanvas.h"

#include <cmath>

namespace {

// How deep the group records being read are nested right now.
int readDepth = 0;

// Counts one level of nesting for as long as a group's ReadData runs, including when it ends by an
// exception.
class DepthGuard {
public:
    explicit DepthGuard(const TEtikettFiler& filer) {
        // Tested before counting: the 64th nested group finds 63 and passes, the 65th finds 64 and
        // is refused. A constructor that throws gets no destructor call, so the count must still
        // be untouched here.
        if (readDepth >= kMaxGroupDepth) RaiseRecordError(filer);
        ++readDepth;
    }
    ~DepthGuard() { --readDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Sets GroupDrawing while the members draw and gives it back as it was
// however that ends: a group inside a group leaves it set, so that the outer
// group's later members stay clipped with the outer group.
class GroupDrawingScope {
public:
    // The old value is saved in the initialiser, before the body overwrites it.
    GroupDrawingScope() : outer_(GroupDrawing) { GroupDrawing = true; }
    ~GroupDrawingScope() { GroupDrawing = outer_; }
    GroupDrawingScope(const GroupDrawingScope&) = delete;
    GroupDrawingScope& operator=(const GroupDrawingScope&) = delete;

private:
    bool outer_;
};

// NaN also gives 0, because the comparison is then false.
double NonNegative(double v) {
    return v > 0 ? v : 0;
}

}  // namespace

TFigureGroup::TFigureGroup(TChildBase* owner) : TRechteck(owner) {
    Kind = TFigureKind::FigureGroup;
    // A virtual call made while the base constructor runs cannot reach this class, so the group's
    // own tracker is set up here.
    TFigureGroup::CreateTracker();
}

TFigureGroup::~TFigureGroup() {
    // The list holds plain pointers, so the members are deleted by hand; clearing it afterwards
    // leaves no dangling entries for the rest of the destruction.
    for (TFigure* member : Members) delete member;
    Members.Clear();
}

void TFigureGroup::AddMember(std::unique_ptr<TFigure> member) {
    if (!member) return;
    // Ownership is given up only after the list has the pointer; if Add throws, the unique_ptr
    // still frees the figure.
    Members.Add(member.get());
    member.release();
}

template <class Setter>
bool TFigureGroup::ForEachMember(Setter setter) {
    bool taken = false;
    // There is no early exit: each member gets the value even after one has taken it. An empty
    // group answers false.
    for (TFigure* member : Members)
        if (setter(*member)) taken = true;
    return taken;
}

// ---- geometry, passed on to the members

void TFigureGroup::SetCenterX(double v) {
    // A move from 20 to 25 gives 5, so a member at 12 goes to 17.
    const double dx = v - CenterX;
    for (TFigure* member : Members) member->SetCenterX(member->CenterX + dx);
    TRechteck::SetCenterX(v);
}

void TFigureGroup::SetCenterY(double v) {
    const double dy = v - CenterY;
    for (TFigure* member : Members) member->SetCenterY(member->CenterY + dy);
    TRechteck::SetCenterY(v);
}

// Member centres keep their place relative to the group's centre, scaled.
void TFigureGroup::ScaleMembers(double factor, bool across) {
    // With the group's centre at 50 and factor 2, a member at 40 with width 10 moves to 30 and
    // gets width 20. The group's centre must not change during the loop.
    for (TFigure* member : Members) {
        if (across) {
            member->SetCenterX((member->CenterX - CenterX) * factor + CenterX);
            member->SetWidth(factor * member->Width);
        } else {
            member->SetCenterY((member->CenterY - CenterY) * factor + CenterY);
            member->SetHeight(factor * member->Height);
        }
    }
}

void TFigureGroup::SetWidth(double v) {
    // From width 40 to 60 the factor is 1.5. A frame of width 0 offers no ratio, so factor 0 is
    // used, which puts the members on the centre line with no width; a negative v does the same.
    ScaleMembers(Width != 0 ? NonNegative(v) / Width : 0, true);
    TRechteck::SetWidth(v);
}

void TFigureGroup::SetHeight(double v) {
    ScaleMembers(Height != 0 ? NonNegative(v) / Height : 0, false);
    TRechteck::SetHeight(v);
}

void TFigureGroup::SetAngle(double v) {
    // Only the difference is passed on, so members keep their own tilt: when the group goes from 0
    // to 90, a member at 10 ends at 100.
    const float d = static_cast<float>(v - Angle);
    // The members turn about the group's centre, each also about its own.
    TTransform turn;
    turn.Rotate(d);
    turn.SetCenter(CenterX, CenterY);
    for (TFigure* member : Members) {
        // Both coordinates are computed before either setter runs, since the turned Y depends on
        // the old X as well.
        const TDoublePoint c = turn.TransformPoint(member->CenterX, member->CenterY);
        member->SetCenterX(c.X);
        member->SetCenterY(c.Y);
        member->SetAngle(member->Angle + d);
    }
    TRechteck::SetAngle(v);
}

// ---- tracker

void TFigureGroup::CreateTracker() {
    TRechteck::CreateTracker();
    // Assigned rather than added, so whatever handles the base had chosen are replaced by corners
    // and rotation.
    RectTracker().HandleFlags = kHandleCorners | kHandleRotation;
}

void TFigureGroup::BeginTrack() {
    TRechteck::BeginTrack();
    // Cleared first, so the snapshot of an earlier drag cannot be in front of the new one.
    DragSnapshot.Clear();
    SaveToStream(DragSnapshot);
}

void TFigureGroup::RestoreDragSnapshot() {
    // Without a BeginTrack there is nothing to go back to, and the group stays as it is.
    if (DragSnapshot.Size() == 0) return;
    // Saving and each earlier restore leave the position at the end; rewinding makes the snapshot
    // usable for every step of the drag. The members must be the same, in the same order, as when
    // it was taken.
    DragSnapshot.SetPosition(0);
    LoadFromStream(DragSnapshot);
}

namespace {
// A group without free rotation turns by quarter turns only.
TTrackGeometry Snapped(const TTrackGeometry& g, bool freeRotation) {
    TTrackGeometry s = g;
    // An angle of 50 becomes 90 and 40 becomes 0. Exact halves go to the even quarter in the
    // default rounding mode: 45 gives 0, 135 gives 180. Moves and resizes keep their angle.
    if (!freeRotation && g.Mode == kTrackRotate) s.Angle = std::nearbyint(g.Angle / 90.0f) * 90.0f;
    return s;
}
}  // namespace

void TFigureGroup::DrawTrackFeedback(TRectTracker&, TTrackGeometry& g, bool& handled) {
    handled = true;
    // Written back through the reference, so the caller sees the snapped angle too.
    g = Snapped(g, FreeRotation);
    // Each proposal starts from the state of the drag's start.
    RestoreDragSnapshot();
    // Working from the snapshot keeps rounding from piling up over many steps and lets members
    // recover after a step through width or height 0, which would otherwise flatten them for good.
    SetAngle(g.Angle);
    SetCenterX(g.CenterX);
    SetCenterY(g.CenterY);
    SetWidth(g.Width);
    SetHeight(g.Height);
    TScaleCanvas& canvas = WindowCanvas();
    // In this mode drawing the same outline a second time brings the old pixels back.
    canvas.Canvas().SetROP2(gdi::Rop2::NotXorPen);
    for (TFigure* member : Members) {
        // Set again for each member, so a pen changed by one DrawMask does not carry over to the
        // next.
        canvas.Pen().width = 1;
        canvas.Pen().color = 0xFF0000;
        member->DrawMask(canvas);
    }
    canvas.Canvas().SetROP2(gdi::Rop2::CopyPen);
}

void TFigureGroup::ApplyTrackResult(TRectTracker& tracker, const TTrackGeometry& g) {
    // The last feedback step left the members at its proposal; the final geometry has to start
    // from the stored state as well.
    RestoreDragSnapshot();
    TRechteck::ApplyTrackResult(tracker, Snapped(g, FreeRotation));
}

// ---- drawing, bounds, hit test

void TFigureGroup::Paint() {
    // Comes before the scope below, because GroupDrawing keeps figures from selecting a ring of
    // their own.
    SelectClipRing();
    std::array<TPoint, 5> points;
    TRect bounds;
    GetCornerPoints(WindowCanvas(), points, bounds);
    if (!Meets(bounds, OwnerUpdateRect())) return;
    const GroupDrawingScope scope;
    for (TFigure* member : Members) member->Paint();
}

void TFigureGroup::DrawOn(TScaleCanvas& canvas) {
    const GroupDrawingScope scope;
    for (TFigure* member : Members) member->DrawTo(canvas);
}

void TFigureGroup::ExportTo(TExportCanvas& canvas) {
    for (TFigure* member : Members) member->ExportTo(canvas);
}

void TFigureGroup::DrawClippedTo(TScaleCanvas& canvas) {
    if (!Meets(GetExtent(canvas), canvas.GetClipRect())) return;
    SelectClipRingOn(canvas);
    for (TFigure* member : Members) member->DrawClippedTo(canvas);
}

void TFigureGroup::DrawMask(TScaleCanvas& canvas) {
    for (TFigure* member : Members) member->DrawMask(canvas);
}

void TFigureGroup::Invalidate() {
    TRechteck::Invalidate();
    // Members are invalidated too, as they may reach past the frame; GetBoundsRect joins their
    // bounds for the same reason.
    for (TFigure* member : Members) member->Invalidate();
}

TRect TFigureGroup::GetBoundsRect() {
    TRect bounds = TRechteck::GetBoundsRect();
    for (TFigure* member : Members) bounds = gdi::UnionRect(bounds, member->GetBoundsRect());
    return bounds;
}

bool TFigureGroup::HitTest(TPoint p) {
    // A click in a gap between members misses the group, and a group without members cannot be hit
    // at all.
    for (TFigure* member : Members)
        if (member->HitTest(p)) return true;
    return false;
}

// ---- pen and fill go to the members

bool TFigureGroup::SetPenColor(gdi::Color color) {
    // The base setter is not called, so the group's own pen stays unchanged; the other pen and
    // fill setters work alike.
    return ForEachMember([&](TFigure& m) { return m.SetPenColor(color); });
}

bool TFigureGroup::SetPenWidth(float mm) {
    return ForEachMember([&](TFigure& m) { return m.SetPenWidth(mm); });
}

bool TFigureGroup::SetPenStyle(uint8_t style) {
    return ForEachMember([&](TFigure& m) { return m.SetPenStyle(style); });
}

bool TFigureGroup::SetFillColor(gdi::Color color) {
    return ForEachMember([&](TFigure& m) { return m.SetFillColor(color); });
}

bool TFigureGroup::SetBrushStyle(uint8_t style) {
    return ForEachMember([&](TFigure& m) { return m.SetBrushStyle(style); });
}

bool TFigureGroup::SetFillData(const TFillData& fill) {
    return ForEachMember([&](TFigure& m) { return m.SetFillData(fill); });
}

bool TFigureGroup::EditPosition() {
    // Gives 13 with free rotation and 5 without. kSizeEditable is left out on purpose of keeping
    // the size proportional.
    const uint8_t flags = kPositionEditable | kSizeProportional | (FreeRotation ? kAngleEditable : 0);
    return EditPositionWith(flags, 5000);
}

// ---- records, snapshots, copies

void TFigureGroup::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    // The count goes in front of the members because ReadData uses it to know how many elements to
    // take.
    TGroupRecordHead{FreeRotation, Reserved, Members.Count()}.Write(filer);
    for (TFigure* member : Members) member->SaveToFiler(filer);
}

void TFigureGroup::ReadData(TEtikettFiler& filer) {
    // Stands before any reading, so too deep a record is refused before its content is touched.
    // Nested groups arrive here again through ReadFigureElement.
    const DepthGuard depth(filer);
    TRechteck::ReadData(filer);
    TGroupRecordHead head;
    head.Read(filer);
    FreeRotation = head.FreeRotation;
    Reserved = head.Reserved;
    for (int32_t i = 0; i < head.Count && !filer.Aborted; ++i) {
        std::unique_ptr<TFigure> member;
        // Members get the group's Owner, not the group itself. An entry without a figure uses up
        // one count but adds no member, so fewer members than head.Count may result; an unknown
        // code sets Aborted and ends the loop.
        ReadFigureElement(filer, Owner, member);
        if (member) AddMember(std::move(member));
    }
}

void TFigureGroup::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    WriteStreamByte(stream, FreeRotation ? 1 : 0);
    WriteStreamByte(stream, Reserved ? 1 : 0);
    WriteStreamInt(stream, Members.Count());
    for (const TFigure* member : Members) member->SaveToStream(stream);
}

void TFigureGroup::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    FreeRotation = ReadStreamByte(stream) != 0;
    Reserved = ReadStreamByte(stream) != 0;
    // The value is dropped, but it has to be read so that the stream stands at the first member.
    ReadStreamInt(stream);  // the member count: the members are the group's own
    for (TFigure* member : Members) member->LoadFromStream(stream);
}

void TFigureGroup::Assign(const TFigure& source) {
    const auto* group = dynamic_cast<const TFigureGroup*>(&source);
    if (!group) throw EInvalidCast("Invalid class typecast");
    // Without this the loop below would append to the very list it walks.
    if (group == this) return;
    TRechteck::Assign(source);
    FreeRotation = group->FreeRotation;
    Reserved = group->Reserved;
    // Clones are added after the frame is assigned: they already lie in their final places and
    // must not be shifted by changes to the frame. A nested group clones its own members in turn.
    for (const TFigure* member : group->Members) AddMember(member->Clone());
}

std::unique_ptr<TFigure> TFigureGroup::Clone() const {
    // Starts from a new group with no members, so the copy ends up with exactly the source's set.
    auto copy = std::make_unique<TFigureGroup>(Owner);
    copy->Assign(*this);
    return copy;
}
