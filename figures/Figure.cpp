/*
 * Keeps a figure's box in millimetres and carries it through editing, drawing and storage. The
 * geometry setters end in UpdateTransform, which derived classes supply, while the record and
 * snapshot readers store all seven values first and call it once. The drawing entries cull by
 * extent or clip zone and then hand over to DrawOn. Clip zones are chosen by the figure's device
 * centre, not by its extent. GroupDrawing is one flag for all figures and switches the clip ring
 * off.
 */
#include "figures/Figure.h"

#include "document/ChildBase.h"
#include "document/DesignBase.h"
#include "document/EtikettFiler.h"
#include "document/MMWindowBase.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureStream.h"
#include "figures/TextLookSet.h"
#include "figures/Tracker.h"
#include "foundation/ExportCanvas.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/MMCalcScaleCanvas.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

bool GroupDrawing = false;

namespace {

// The surface of figures without owner: the measuring canvas, and nothing
// is ever shown or dragged.
class TDetachedSurface : public TMMWindowBase {
public:
    TScaleCanvas& GetScaleCanvas() override { return GetMMCalcScaleCanvas(); }
    void InvalidateRect(const TRect&) override {}
    void ShowFeedback(const TRect&) override {}
    int32_t GetCursor() const override { return 0; }
    void SetCursor(int32_t) override {}
    void ReleaseMouseCapture() override {}
    uint32_t KeyboardShiftState() const override { return 0; }
    int32_t ScreenWidth() const override { return 1024; }
    // Returns without calling the handler, so a caller gets no drag events and does not block.
    void RunDragLoop(const std::function<bool(const TDragEvent&)>&) override {}
    float GetZoom() const override { return 1; }
    void InvalidateAll() override {}
    bool HasMouseCapture() const override { return false; }
    TPoint ClientToScreen(TPoint p) const override { return p; }
};

// The values fill the record by position, so their order must match the members of TBaseRecord.
TBaseRecord BaseRecordOf(const TFigure& f) {
    return {f.CenterX, f.CenterY, f.Width, f.Height, f.Reserved1, f.Reserved2, f.Angle};
}

// Bypasses the setters: nothing is clamped or wrapped, and the caller has to run UpdateTransform
// afterwards.
void TakeBaseRecord(TFigure& f, const TBaseRecord& r) {
    f.CenterX = r.CenterX;
    f.CenterY = r.CenterY;
    f.Width = r.Width;
    f.Height = r.Height;
    f.Reserved1 = r.Reserved1;
    f.Reserved2 = r.Reserved2;
    f.Angle = r.Angle;
}

// The angle in [0, 360): whole turns taken off at once.
double WrapAngle(double v) {
    // fmod of an infinity is NaN, which would spread into the transform; infinities and NaN become
    // 0 instead.
    if (!std::isfinite(v)) return 0;
    // fmod keeps the sign: 725 gives 5, while -90 stays -90 and the next step lifts it to 270.
    double a = std::fmod(v, 360.0);
    if (a < 0) a += 360;
    // A tiny negative value such as -1e-20 rounds to exactly 360 in the addition, which is outside
    // the range.
    if (a >= 360) a -= 360;
    return a;
}

}  // namespace

TMMWindowBase& DetachedSurface() {
    static TDetachedSurface surface;
    return surface;
}

float SingleOf(double v) {
    // NaN fails both comparisons below and would pass through the cast, so it is caught first.
    if (std::isnan(v)) return 0;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

int32_t DevX(const TCustomScaler& scaler, double x) { return scaler.MMToPixelX(SingleOf(x)); }
int32_t DevY(const TCustomScaler& scaler, double y) { return scaler.MMToPixelY(SingleOf(y)); }
int32_t DevLength(const TCustomScaler& scaler, double length) { return scaler.MMToPixel(SingleOf(length)); }

// ---- construction

TFigure::TFigure(TChildBase* owner) : Owner(owner) {
    TMMWindowBase* window = owner ? owner->GetMMWindow() : nullptr;
    Window = window ? window : &DetachedSurface();
    // The flag is global, so code that draws a group must set it after building any figure.
    GroupDrawing = false;
}

TFigure::~TFigure() = default;

// ---- geometry

void TFigure::SetCenterX(double v) {
    CenterX = v;
    UpdateTransform();
}

void TFigure::SetCenterY(double v) {
    CenterY = v;
    UpdateTransform();
}

void TFigure::SetHeight(double v) {
    // NaN fails the comparison too and is stored as 0; SetWidth treats it the same way.
    Height = v > 0 ? v : 0;
    UpdateTransform();
}

void TFigure::SetWidth(double v) {
    Width = v >= 0 ? v : 0;
    UpdateTransform();
}

void TFigure::SetAngle(double v) {
    Angle = WrapAngle(v);
    UpdateTransform();
}

double TFigure::GetLeft() const { return CenterX - Width / 2; }
// With Width 40, SetLeft(10) puts CenterX at 30. Set the size first, because a later SetWidth
// keeps the centre and moves both edges.
void TFigure::SetLeft(double v) { SetCenterX(v + Width / 2); }
double TFigure::GetTop() const { return CenterY - Height / 2; }
void TFigure::SetTop(double v) { SetCenterY(v + Height / 2); }
double TFigure::GetRight() const { return CenterX + Width / 2; }
void TFigure::SetRight(double v) { SetCenterX(v - Width / 2); }
double TFigure::GetBottom() const { return CenterY + Height / 2; }
void TFigure::SetBottom(double v) { SetCenterY(v - Height / 2); }

void TFigure::MoveBy(double dx, double dy) {
    // The first call marks the old place and the second the new one; without the first, the old
    // image would stay on the view. RotateBy and ResizeBy follow the same order.
    Invalidate();
    SetCenterX(CenterX + dx);
    SetCenterY(CenterY + dy);
    Invalidate();
}

void TFigure::RotateBy(double degrees) {
    Invalidate();
    SetAngle(Angle + degrees);
    Invalidate();
}

void TFigure::ResizeBy(double dWidth, double dHeight) {
    Invalidate();
    // The centre stays, so each edge moves by half the change: 20 wide at centre 50 with dWidth 10
    // gives edges 35 and 65.
    SetWidth(std::max(Width + dWidth, 0.0));
    SetHeight(std::max(Height + dHeight, 0.0));
    Invalidate();
}

TPoint TFigure::DeviceCenter(const TCustomScaler& scaler) const {
    return {DevX(scaler, CenterX), DevY(scaler, CenterY)};
}

// ---- tracking and selection

void TFigure::BeginTrack() {
    const bool rotating = Tracker && Tracker->Mode == kTrackRotate;
    if (Owner)
        if (TDesignBase* design = Owner->GetCurrentDesign())
            design->BeginPropertyUndo(rotating ? "IDS_UNDOANGLE" : "IDS_UNDOSIZE");
    OldBounds = GetBoundsRect();
}

bool TFigure::TrackerMouseDown(int32_t x, int32_t y) {
    return Tracker && Tracker->MouseDown(x, y);
}

int32_t TFigure::GetTrackerCursor(int32_t x, int32_t y) {
    return Tracker ? Tracker->GetCursor(x, y) : 0;
}

int32_t TFigure::HitTestCode(int32_t x, int32_t y) {
    return HitTest({x, y}) ? kCursorMoveFigure : 0;
}

// Unlike Select and Deselect, this leaves the tracker's visibility alone.
void TFigure::SetSelected(bool selected) {
    Selected = selected;
    if (selected) SyncTracker();
}

void TFigure::Select() {
    Selected = true;
    // The tracker gets the geometry before it is shown, so the handles appear at the figure's
    // current place.
    SyncTracker();
    if (Tracker) Tracker->SetVisible(true);
}

void TFigure::Deselect() {
    Selected = false;
    if (Tracker) Tracker->SetVisible(false);
}

void TFigure::PaintTracker() {
    if (Selected && Tracker) Tracker->DrawHandles();
}

// ---- the view

TScaleCanvas& TFigure::WindowCanvas() const {
    return Window->GetScaleCanvas();
}

void TFigure::InvalidateDeviceRect(const TRect& r) {
    Window->InvalidateRect(r);
}

TRect TFigure::GetPixelExtent() {
    return GetExtent(WindowCanvas());
}

TRect TFigure::GetBoundsRect() {
    return GetPixelExtent();
}

void TFigure::Invalidate() {
    InvalidateDeviceRect(GetBoundsRect().Inflated(20, 20));
}

void TFigure::Refresh() {
    Invalidate();
}

TRect TFigure::OwnerUpdateRect() const {
    // Without an owner the whole integer range is the update area. Its width does not fit an
    // int32_t, so use only its edges.
    if (!Owner) return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    return Owner->GetUpdateRect();
}

// ---- drawing

void TFigure::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    // Culling comes before the clip selection, so a figure outside the update area leaves the
    // canvas's clip region as it was.
    if (!Meets(GetExtent(canvas), OwnerUpdateRect())) return;
    SelectClipRing();
    DrawOn(canvas);
}

void TFigure::ExportTo(TExportCanvas& target) {
    TScaleCanvas& canvas = target.ScaleCanvas();
    if (Meets(GetExtent(canvas), canvas.GetClipRect())) DrawOn(canvas);
}

void TFigure::DrawTo(TScaleCanvas& canvas) {
    // Tests the clip zones only, not the extent, and selects no clip region itself.
    if (InClipRing(canvas)) DrawOn(canvas);
}

void TFigure::DrawClippedTo(TScaleCanvas& canvas) {
    if (!Meets(GetExtent(canvas), canvas.GetClipRect())) return;
    SelectClipRingOn(canvas);
    DrawOn(canvas);
}

// ---- records

void TFigure::SaveToFiler(TEtikettFiler& filer) {
    // ReadData does not read this byte back, so a loader has to take it before calling ReadData.
    filer.WriteRawByte(ElementCode());
    WriteData(filer);
}

void TFigure::WriteData(TEtikettFiler& filer) {
    BaseRecordOf(*this).Write(filer);
}

void TFigure::ReadData(TEtikettFiler& filer) {
    // Read into a local record, so the figure keeps its old values when Read throws.
    TBaseRecord read;
    read.Read(filer);
    TakeBaseRecord(*this, read);
    UpdateTransform();
}

void TFigure::SaveToStream(TStream& stream) const {
    // The doubles go out without tag or count, so LoadFromStream must take the same number in the
    // same order.
    for (const double v : BaseRecordOf(*this).Values()) WriteStreamDouble(stream, v);
}

void TFigure::LoadFromStream(TStream& stream) {
    std::array<double, 7> values;
    for (double& v : values) v = ReadStreamDouble(stream);
    TBaseRecord read;
    read.SetValues(values);
    TakeBaseRecord(*this, read);
    UpdateTransform();
}

void TFigure::Assign(const TFigure& source) {
    // Uses the setters, so overrides and clamping in derived classes apply. Owner, Window,
    // selection and tracker are not copied.
    SetCenterX(source.CenterX);
    SetCenterY(source.CenterY);
    SetWidth(source.Width);
    SetHeight(source.Height);
    Reserved1 = source.Reserved1;
    Reserved2 = source.Reserved2;
    SetAngle(source.Angle);
    UpdateTransform();
}

void TFigure::WriteToIni(TMyMemIniFile& ini, const QString& section) {
    ini.WriteString(section, QStringLiteral("ClassName"), QString::fromLatin1(ClassName()));
    const std::pair<const char*, double> values[] = {
        {"CenterX", CenterX}, {"CenterY", CenterY}, {"Width", Width}, {"Height", Height}, {"Angle", Angle}};
    // The reserved values are left out, and the others lose precision: 12.3456 is written as
    // 12.35.
    for (const auto& [key, v] : values)
        ini.WriteFloat(section, QString::fromLatin1(key), RoundTo2Decimals(SingleOf(v)));
}

void TFigure::AddTextLooks(TTextLookSet& looks) const {
    TFont font;
    if (GetFont(font)) looks.Add(font.Name(), font.Size());
}

// ---- the position dialog

bool TFigure::EditPosition() {
    return EditPositionWith(kPositionEditable | kSizeEditable | kAngleEditable, 1000);
}

bool TFigure::EditPositionWith(uint8_t flags, double limit) {
    TPositionValues v;
    v.Flags = flags;
    // The dialog starts from values with one decimal, and OK writes them back: a centre of 12.34
    // becomes 12.3 even when the user leaves it alone.
    v.CenterX = RoundToDecimals(CenterX, 1);
    v.CenterY = RoundToDecimals(CenterY, 1);
    v.Width = RoundToDecimals(Width, 1);
    v.Height = RoundToDecimals(Height, 1);
    v.Angle = RoundToDecimals(Angle, 1);
    if (!RunPositionDialog(v)) return false;
    // The handles are hidden and the old area is marked before the geometry changes; Select shows
    // the handles again at the new place.
    Deselect();
    Invalidate();
    SetCenterX(ClampFloat(v.CenterX, -limit, limit));
    SetCenterY(ClampFloat(v.CenterY, -limit, limit));
    // Clamping comes first, then the setter's own rule: with a limit of 1000, a width of 1500
    // becomes 1000 and one of -5 becomes 0.
    SetWidth(ClampFloat(v.Width, -limit, limit));
    SetHeight(ClampFloat(v.Height, -limit, limit));
    // Only the angle depends on its flag; position and size are written back whatever the flags
    // say.
    if (flags & kAngleEditable) SetAngle(NormalizeAngle(SingleOf(v.Angle)));
    UpdateTransform();
    Invalidate();
    Select();
    return true;
}

// ---- printing a turned sheet

void TFigure::DrawToSheetCanvas(TScaleCanvas& canvas) {
    auto* region = dynamic_cast<TRegionScaleCanvas*>(&canvas);
    if (!region || !region->RotatedSheet) {
        DrawTo(canvas);
        return;
    }
    // The figure goes back exactly where it was (its snapshot), so printing
    // a turned sheet never moves it.
    TMemoryStream saved;
    SaveToStream(saved);
    auto restore = [&] {
        // Saving leaves the position at the end of the stream, so it must go back to 0 before
        // reading.
        saved.SetPosition(0);
        LoadFromStream(saved);
    };
    // Both coordinates are copied first, because SetCenterX overwrites the value SetCenterY needs.
    // A figure at (30, 80) with angle 0 is drawn at (80, -30) with angle 270, since SetAngle wraps
    // -90.
    const double x = CenterX, y = CenterY;
    try {
        SetCenterX(y);
        SetCenterY(-x);
        SetAngle(Angle - 90);
        DrawTo(canvas);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- the clip ring

bool TFigure::ClipRingApplies() const {
    return Owner && !GroupDrawing && Owner->ClipRingActive();
}

void TFigure::SelectClipRing() {
    if (!ClipRingApplies()) return;
    const std::vector<TClipZone>& zones = Owner->ClipRingRegions();
    // An empty zone list means no clipping at all, unlike a list in which no zone holds the
    // centre.
    if (zones.empty()) return;
    const TPoint c = DeviceCenter(WindowCanvas());
    // A figure that no zone claims is not printed (InClipRing), so the view
    // shows nothing of it either: the empty region clips all it draws.
    const gdi::Region nowhere;
    const gdi::Region* found = &nowhere;
    // Area decides whether the figure belongs to the zone, Clip is what its drawing is cut to, and
    // the first match wins.
    for (const TClipZone& zone : zones)
        if (zone.Area.Contains(c.x, c.y)) {
            found = &zone.Clip;
            break;
        }
    WindowCanvas().Canvas().SelectClipRgn(found);
}

bool TFigure::InClipRing(TScaleCanvas& canvas) const {
    auto* region = dynamic_cast<TRegionScaleCanvas*>(&canvas);
    // A canvas that is not a region canvas carries no zones, so the figure counts as inside.
    if (!region || !ClipRingApplies()) return true;
    const TPoint c = DeviceCenter(canvas);
    for (const TClipZone& zone : region->Regions)
        if (canvas.PtInRegionLP(zone.Area, c.x, c.y)) return true;
    return false;
}

void TFigure::SelectClipRingOn(TScaleCanvas& canvas) const {
    auto* region = dynamic_cast<TRegionScaleCanvas*>(&canvas);
    if (!region || !ClipRingApplies()) return;
    const TPoint c = DeviceCenter(canvas);
    for (const TClipZone& zone : region->Regions)
        if (canvas.PtInRegionLP(zone.Area, c.x, c.y)) {
            canvas.Canvas().SelectClipRgn(&zone.Clip);
            return;
        }
    // No zone holds the centre. SelectClipRing selects an empty region in this case; here no
    // region is passed.
    canvas.Canvas().SelectClipRgn(nullptr);
}

// ---- extents on the measuring canvas

double TFigure::GetExtentWidth() const {
    // Measured away from the view, so its zoom plays no part; the result moves in steps of the
    // measuring canvas's pixels.
    TScaleCanvas& m = GetMMCalcScaleCanvas();
    const TRect r = GetExtent(m);
    return static_cast<double>(m.PixelToMMX(r.right)) - m.PixelToMMX(r.left);
}

double TFigure::GetExtentHeight() const {
    TScaleCanvas& m = GetMMCalcScaleCanvas();
    const TRect r = GetExtent(m);
    return static_cast<double>(m.PixelToMMY(r.bottom)) - m.PixelToMMY(r.top);
}

// The extent is taken as centred on the figure. With the base's empty extent the width is 0 and
// the edges fall on the centre.
double TFigure::GetExtentLeft() const { return CenterX - GetExtentWidth() / 2; }
double TFigure::GetExtentRight() const { return CenterX + GetExtentWidth() / 2; }
double TFigure::GetExtentTop() const { return CenterY - GetExtentHeight() / 2; }
double TFigure::GetExtentBottom() const { return CenterY + GetExtentHeight() / 2; }
// Only the centre moves: with an extent 30 wide, SetExtentLeft(10) puts CenterX at 25.
void TFigure::SetExtentLeft(double v) { SetCenterX(v + GetExtentWidth() / 2); }
void TFigure::SetExtentRight(double v) { SetCenterX(v - GetExtentWidth() / 2); }
void TFigure::SetExtentTop(double v) { SetCenterY(v + GetExtentHeight() / 2); }
void TFigure::SetExtentBottom(double v) { SetCenterY(v - GetExtentHeight() / 2); }
