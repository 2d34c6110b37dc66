/*
 * Shows a TPixelWordart shape in a box figure. The figure's millimetre geometry is the master, and
 * SyncWordart writes it into the shape in the pixels of the canvas at hand; work that may use
 * another canvas ends by putting the window's pixels back. The shape also owns the effect's adjust
 * handles: the tracker gets a copy of them, and its drags come back through TrackHandleFeedback
 * and ApplyHandle. The binary record, the stream and Assign move the shape's settings through a
 * TWordartRecord, after which the handles are copied again and the transform is updated.
 */
#include "figures/Wordart.h"

#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureStream.h"
#include "figures/Tracker.h"
#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/ExportCanvas.h"
#include "foundation/FillData.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/PixelWordart.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

TWordart::TWordart(TChildBase* owner) : TRechteck(owner), Wordart(std::make_unique<TPixelWordart>()) {
    Kind = TFigureKind::Wordart;
    Wordart->SetLines({"Text"});
    Wordart->Font.SetName("Arial");
    Wordart->Font.SetStyle(fsBold);
    Wordart->SetTransformName(kDefaultEffect);
    // Comes after the effect is set, since the handles copied to the tracker are read from the
    // shape.
    TWordart::CreateTracker();
}

TWordart::~TWordart() = default;

// ---- geometry and drawing

void PlaceWordart(TPixelWordart& wordart, const TCustomScaler& scaler, double cx, double cy, double width, double height,
                  double angle) {
    wordart.SetCenterX(DevX(scaler, cx));
    wordart.SetCenterY(DevY(scaler, cy));
    // Both sizes go through the same conversion, so equal millimetres give equal pixels in width
    // and height.
    wordart.SetWidth(scaler.MMToPixelH(SingleOf(width)));
    wordart.SetHeight(scaler.MMToPixelH(SingleOf(height)));
    wordart.SetAngle(SingleOf(angle));
}

// Const although it writes to the shape: the pixel geometry there is derived from the figure and
// overwritten at the next call.
void TWordart::SyncWordart(const TCustomScaler& scaler) const {
    PlaceWordart(*Wordart, scaler, CenterX, CenterY, Width, Height, Angle);
}

void TWordart::UpdateTransform() {
    TRechteck::UpdateTransform();
    SyncWordart(WindowCanvas());
}

void TWordart::DrawOn(TScaleCanvas& canvas) {
    SyncWordart(canvas);
    ApplyPen(canvas);
    Wordart->DrawFilled(canvas.Canvas(), *Fill);
    ResetPenWidth(canvas);
    // The canvas may have another scale than the window. InvalidatePreview reads the shape without
    // syncing it first, so the window's pixels have to be back by then.
    SyncWordart(WindowCanvas());
}

void TWordart::Paint() {
    std::array<TPoint, 5> corners;
    if (!BeginWindowPaint(corners)) return;
    DrawOn(WindowCanvas());
}

void TWordart::ExportTo(TExportCanvas& target) {
    DrawOn(target.ScaleCanvas());
}

void TWordart::DrawClippedTo(TScaleCanvas& canvas) {
    SelectClipRingOn(canvas);
    DrawOn(canvas);
}

// Draws the effect's preview instead of the filled text, with a thin solid pen in place of the
// figure's own. The pen's colour stays as the caller set it.
void TWordart::DrawMask(TScaleCanvas& canvas) {
    SyncWordart(canvas);
    canvas.Pen().width = 1;
    canvas.Pen().style = gdi::PenStyle::Solid;
    Wordart->DrawTransformPreview(canvas.Canvas());
    SyncWordart(WindowCanvas());
}

bool TWordart::HitTest(TPoint p) {
    const TScaleCanvas& canvas = WindowCanvas();
    SyncWordart(canvas);
    // Half the pen width, but at least 5 pixels so that thin outlines can be hit: a 20 pixel pen
    // gives 10, a 4 pixel pen gives 5.
    const int32_t tolerance = std::max(5, PenPixels(canvas) / 2);
    return Wordart->HitTest(p.x, p.y, tolerance, Fill->Kind() == fkNone);
}

void TWordart::InvalidatePreview(int32_t margin) {
    const TRect preview = Wordart->PreviewBounds();
    // An empty rectangle is skipped, as inflating it would mark a small area for nothing.
    if (!preview.IsEmpty()) InvalidateDeviceRect(preview.Inflated(margin, margin));
}

// Marks the box, the shape's bounds, which need not lie inside the box, and the preview area. The
// margin is computed in 64 bits and grows with the pen: a 3 pixel pen gives 8.
void TWordart::Invalidate() {
    TRechteck::Invalidate();
    TScaleCanvas& canvas = WindowCanvas();
    SyncWordart(canvas);
    const int32_t margin = gdi::Saturated(2 * int64_t{PenPixels(canvas)} + 2);
    InvalidateDeviceRect(Wordart->GetBounds().Inflated(margin, margin));
    InvalidatePreview(margin);
}

TRect TWordart::GetExtent(const TCustomScaler& scaler) const {
    SyncWordart(scaler);
    // The shape's bounds are only valid for this scaler between the two syncs.
    const TRect extent = gdi::UnionRect(TRechteck::GetExtent(scaler), Wordart->GetBounds());
    SyncWordart(WindowCanvas());
    return extent;
}

// ---- tracker

void TWordart::CopyHandlesToTracker() {
    // Does nothing without a tracker. The tracker holds a copy, so a change to the shape's handles
    // shows there only after another call.
    if (Tracker && Wordart) RectTracker().AdjustHandles = Wordart->GetHotTrackData();
}

void TWordart::CreateTracker() {
    // The base class makes the tracker first; hooking and copying need it to exist.
    TRechteck::CreateTracker();
    HookAdjustHandles();
    CopyHandlesToTracker();
}

// An abandoned handle drag leaves the effect with the last feedback entry.
void TWordart::RestoreHandles(const THotTrackData& handles) {
    Wordart->SetHotTrackData(handles);
}

void TWordart::SyncTracker() {
    TRechteck::SyncTracker();
    CopyHandlesToTracker();
}

void TWordart::DrawTrackFeedback(TRectTracker&, TTrackGeometry& g, bool& handled) {
    // Stops the tracker from drawing its own box, as the figure shows the effect's mask instead.
    handled = true;
    FollowTrackWithMask(g);
}

void TWordart::ApplyTrackResult(TRectTracker& tracker, const TTrackGeometry& g) {
    // Has to come before the new geometry is applied, while the preview area of the drag is still
    // known.
    InvalidatePreview(5);
    TRechteck::ApplyTrackResult(tracker, g);
    CopyHandlesToTracker();
    tracker.InvalidateHandles();
}

void TWordart::TrackHandleFeedback(int32_t index, const THotTrackEntry& entry) {
    // The entry goes into the shape during the drag, so the mask drawn next shows the new form.
    // This is why an abandoned drag needs RestoreHandles.
    Wordart->SetAdjustHandle(index, entry);
    DrawInvertedMask(0xFF8080);
}

// The order matters: the inverted mask disappears only when the same mask is drawn again in the
// same colour, so it is erased before the shape takes the final entry. The old bounds are marked
// as well as the new ones, since the effect may now cover a different area.
void TWordart::ApplyHandle(int32_t index, const THotTrackEntry& entry) {
    DrawInvertedMask(0xFF8080);  // erases the last frame of the drag
    InvalidatePreview(5);
    Wordart->SetAdjustHandle(index, entry);
    CopyHandlesToTracker();
    InvalidateDeviceRect(OldBounds);
    Invalidate();
}

// ---- text settings

bool TWordart::SetFontName(const std::string& name) {
    // Marks the area of the old text; the second call marks that of the new one, which may be
    // larger or smaller.
    Invalidate();
    Wordart->Font.SetName(name);
    Invalidate();
    return true;
}

bool TWordart::SetFontStyle(TFontStyles style, int32_t) {
    Invalidate();
    Wordart->Font.SetStyle(style);
    Invalidate();
    return true;
}

bool TWordart::SetFontColor(gdi::Color color) {
    // The letters are painted with the figure's fill, so the text colour is the fill colour and
    // the shape's font is left alone.
    SetFillColor(color);
    Invalidate();
    return true;
}

bool TWordart::SetAlignment(uint8_t horizontal, uint8_t) {
    // The shape swaps the values 1 and 2 against the caller's numbering. The swap is its own
    // inverse, so GetAlignment uses the same table. A horizontal value of 3 or more changes
    // nothing but still returns true, and the vertical one is ignored.
    static constexpr uint8_t kLineAlignment[] = {0, 2, 1};
    if (horizontal < 3) {
        Wordart->SetAlignment(kLineAlignment[horizontal]);
        Invalidate();
    }
    return true;
}

bool TWordart::GetAlignment(uint8_t& horizontal, uint8_t& vertical) const {
    static constexpr uint8_t kHorizontal[] = {0, 2, 1};
    // An alignment outside the table is reported as 0 instead of reading past its end.
    horizontal = Wordart->Alignment() < 3 ? kHorizontal[Wordart->Alignment()] : 0;
    vertical = 1;
    return true;
}

bool TWordart::GetFont(TFont& font) const {
    font.Assign(Wordart->Font);
    return true;
}

bool TWordart::EditWordart() {
    gdi::Pen pen;
    pen.style = PenStyleOf(PenStyle);
    pen.color = PenColor;
    if (!RunWordartDialog(*Wordart, {*Fill, pen})) return false;
    // Called on both sides of the copy: first for the places of the old handles, then for those of
    // the new ones, as another effect can have other handles.
    if (Tracker) RectTracker().InvalidateHandles();
    CopyHandlesToTracker();
    if (Tracker) RectTracker().InvalidateHandles();
    UpdateTransform();
    InvalidateDeviceRect(GetPixelExtent().Inflated(10, 10));
    Invalidate();
    return true;
}

// ---- records, snapshots, copies

void TWordart::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    TWordartRecord::Of(*Wordart).Write(filer);
}

void TWordart::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TWordartRecord record;
    record.Read(filer);
    record.ApplyTo(*Wordart);
    // The handles depend on the settings just applied, so they are fetched only now; the transform
    // then puts the figure's geometry into the shape.
    CopyHandlesToTracker();
    UpdateTransform();
}

void TWordart::WriteToIni(TMyMemIniFile& ini, const QString& section) {
    // Calls TFigure directly, so nothing from a TRechteck version enters the section.
    TFigure::WriteToIni(ini, section);
    const std::vector<std::string>& lines = Wordart->Lines();
    ini.WriteInteger(section, QStringLiteral("TextCount"), static_cast<int32_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        ini.WriteString(section, QStringLiteral("Text%1").arg(i), MarkedAnsiToUnicode(lines[i]));
    ini.WriteInteger(section, QStringLiteral("Alignment"), Wordart->Alignment());
    ini.WriteFloat(section, QStringLiteral("Zeilenabstand"), Wordart->LineSpacing());
    ini.WriteString(section, QStringLiteral("Fontname"), AnsiToUnicode(Wordart->Font.Name()));
    ini.WriteInteger(section, QStringLiteral("Fontsize"), Wordart->Font.Size());
    // Bold and italic are written only when set, so a missing key means off.
    if (Wordart->Font.Style() & fsBold) ini.WriteBool(section, QStringLiteral("FontBold"), true);
    if (Wordart->Font.Style() & fsItalic) ini.WriteBool(section, QStringLiteral("FontItalic"), true);
    ini.WriteString(section, QStringLiteral("Effekt"), QString::fromStdString(Wordart->TransformName()));
    ini.WriteBool(section, QStringLiteral("TextVertikal"), Wordart->Vertical());
    WriteHotTrackDataToIni(ini, section, Wordart->GetHotTrackData());
}

// The order and width of the fields are the format. LoadFromStream reads them in the same
// sequence, so a change here needs the same change there.
void TWordart::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    const TWordartRecord r = TWordartRecord::Of(*Wordart);
    WriteStreamInt(stream, static_cast<int32_t>(r.Lines.size()));
    for (const std::string& line : r.Lines) WriteStreamString(stream, line);
    WriteStreamInt(stream, r.Alignment);
    WriteStreamDouble2(stream, r.LineSpacing);
    WriteStreamString(stream, r.Font.Name);
    WriteStreamInt(stream, r.Font.Size);
    WriteStreamInt(stream, r.Font.Color);
    for (const TFontStyles s : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) WriteStreamByte(stream, (r.Font.Style & s) ? 1 : 0);
    WriteStreamString(stream, r.Transform);
    WriteStreamByte(stream, r.Vertical ? 1 : 0);
    WriteHotTrackData(stream, r.HotTrack);
}

void TWordart::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    TWordartRecord r;
    // The count is checked before any line is read, so a damaged one cannot start a huge loop:
    // with 40 bytes left, more than 10 lines are refused.
    const int32_t count = ReadStreamInt(stream);
    // Each line takes at least its four length bytes.
    if (count < 0 || count > stream.Remaining() / 4) throw EReadError("Zeilenanzahl ungültig");
    r.Lines.clear();
    for (int32_t i = 0; i < count; ++i) r.Lines.push_back(ReadStreamString(stream));
    r.Alignment = ReadStreamInt(stream);
    const double spacing = ReadStreamDoublePlain(stream);
    // Written as a negation so that NaN is refused too, since a comparison with NaN is false.
    // Larger values would not fit the float below.
    if (!(std::fabs(spacing) <= FLT_MAX)) throw EReadError("Zeilenabstand ungültig");
    r.LineSpacing = static_cast<float>(spacing);
    r.Font.Name = ReadStreamString(stream);
    r.Font.Size = ReadStreamInt(stream);
    r.Font.Color = ReadStreamInt(stream);
    r.Font.Style = 0;
    for (const TFontStyles s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (ReadStreamByte(stream)) r.Font.Style |= s;
    r.Transform = ReadStreamString(stream);
    r.Vertical = ReadStreamByte(stream) != 0;
    ReadHotTrackData(stream, r.HotTrack);
    // The shape is changed only after the whole stream has been read, so a read error on the way
    // leaves its text and effect as they were.
    r.ApplyTo(*Wordart);
    CopyHandlesToTracker();
    UpdateTransform();
}

void TWordart::Assign(const TFigure& source) {
    const auto* other = dynamic_cast<const TWordart*>(&source);
    // Thrown before anything is copied, so this figure stays unchanged.
    if (!other) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    const TWordartRecord r = TWordartRecord::Of(*other->Wordart);
    r.ApplyTo(*Wordart);
    CopyHandlesToTracker();
    UpdateTransform();
}

std::unique_ptr<TFigure> TWordart::Clone() const {
    // The copy starts with the constructor's default text, font and effect, which Assign then
    // replaces.
    auto copy = std::make_unique<TWordart>(Owner);
    copy->Assign(*this);
    return copy;
}
