/*
 * Lays out, paints, prints, hit-tests and stores three kinds of text: wrapped in a box, set along
 * a circle, and bound to a field of the design's list. A window paint leaves behind what was drawn
 * and where, and the later hit tests read that instead of laying the text out again. Drawing for
 * export or print uses scratch results, so the stored window geometry stays as it was. The field
 * text keeps no value of its own: it copies the current one into Text before each drawing and then
 * lets the plain text do the work. Records and snapshots are written base part first and must be
 * read back in the same order.
 */
#include "figures/Text.h"

#include "document/ChildBase.h"
#include "document/DesignBase.h"
#include "document/EtikettFiler.h"
#include "document/FeldListe.h"
#include "document/MMWindowBase.h"
#include "document/SuchTabelle.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureStream.h"
#include "figures/TextDialogs.h"
#include "figures/Tracker.h"
#include "foundation/Codepage1252.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/WrappedText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr gdi::Color kTextFrameColor = 0xC0C0C0;
constexpr gdi::Color kFieldNameColor = 0xFF8080;
constexpr gdi::Color kOverflowFrameColor = 0x0000FF;  // red (BGR)

// The order is name, size, colour, then one byte for each of the four styles; LoadFontSnapshot
// reads by position, so a change here needs the same change there.
void SaveFontSnapshot(TStream& stream, const TFont& font) {
    WriteStreamString(stream, font.Name());
    WriteStreamInt(stream, font.Size());
    WriteStreamInt(stream, static_cast<int32_t>(font.Color()));
    for (const TFontStyles bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        WriteStreamByte(stream, (font.Style() & bit) != 0);
}

void LoadFontSnapshot(TStream& stream, TFont& font) {
    font.SetName(ReadStreamString(stream));
    font.SetSize(ReadStreamInt(stream));
    font.SetColor(static_cast<gdi::Color>(ReadStreamInt(stream)));
    TFontStyles style = 0;
    for (const TFontStyles bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (ReadStreamByte(stream) != 0) style |= bit;
    font.SetStyle(style);
}

// The angle of (dx, dy) in radians within [0, 2π).
double DirectionOf(double dx, double dy) {
    constexpr double pi = std::numbers::pi;
    // A zero dx would divide by zero below, so straight up and down are answered here. Device y
    // grows downwards, so pi/2 points down.
    if (dx == 0) return dy > 0 ? pi / 2 : 3 * pi / 2;
    double a = std::atan(dy / dx);
    // The arctangent covers only the right half plane: (-1, -1) gives pi/4 and becomes 5pi/4,
    // while (1, -1) gives -pi/4 and becomes 7pi/4.
    if (dx < 0) a += pi;
    else if (dy < 0) a += 2 * pi;
    return a;
}

double NotNegative(double angle) {
    // An infinite or NaN angle would make fmod return NaN, and every later comparison with it
    // would fail. A finite one is folded into one turn: -pi/2 becomes 3pi/2.
    if (!std::isfinite(angle)) return 0;
    angle = std::fmod(angle, 2 * std::numbers::pi);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

}  // namespace

uint8_t TextAlignmentFlags(int32_t horizontal, int32_t vertical) {
    static constexpr uint8_t kHorizontal[] = {wtLeft, wtCenter, wtRight, wtJustify};
    static constexpr uint8_t kVertical[] = {wtTop, wtVCenter, wtBottom};
    uint8_t flags = 0;
    // The check keeps a value from a damaged record from indexing past the table. Alignments 2 and
    // 1 give wtRight with wtVCenter; 7 and 1 give wtVCenter alone.
    if (horizontal >= 0 && horizontal < 4) flags |= kHorizontal[horizontal];
    if (vertical >= 0 && vertical < 3) flags |= kVertical[vertical];
    return flags;
}

// ---- TText

TText::TText(TChildBase* owner) : TRechteck(owner) {
    Kind = TFigureKind::Text;
    Font.SetName("Arial");
    Font.SetSize(12);
    Font.SetColor(0);
    Font.SetStyle(fsBold | fsItalic);
}

std::u16string TText::ExpandedText() const {
    // Without an owner, a design or a placeholder table the text falls through and is only
    // widened, with its braces intact.
    if (Owner)
        if (TDesignBase* design = Owner->GetCurrentDesign())
            if (const TSuchTabelle* table = design->GetPlaceholders()) return ExpandPlaceholders(Text, *table);
    return AnsiToWide(Text);
}

void TText::DrawTextOn(TScaleCanvas& canvas, std::u16string_view text, TWrappedTextResult& result) const {
    canvas.AssignFont(Font);
    // The box is passed unturned and the angle separately, so the result's bounds are unturned
    // too, which HitTest relies on.
    const gdi::Rect box{DevX(canvas, GetLeft()), DevY(canvas, GetTop()), DevX(canvas, GetRight()),
                        DevY(canvas, GetBottom())};
    DrawWrappedTextRotated(canvas.Canvas(), text, box, result, TextAlignmentFlags(HAlign, VAlign), Angle);
}

void TText::PaintText() {
    TScaleCanvas& canvas = WindowCanvas();
    SelectClipRing();
    // DrawnText, TextRect and TextComplete are set together from one layout: HitTest reads the
    // first two, TFieldText::Paint the last.
    DrawnText = ExpandedText();
    TWrappedTextResult result;
    DrawTextOn(canvas, DrawnText, result);
    TextRect = result.Bounds;
    TextComplete = result.Complete;
}

void TText::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    if (!Meets(TRechteck::GetExtent(canvas), OwnerUpdateRect())) return;
    // The clip region is dropped so that the frame shows even where the box reaches beyond the
    // ring; PaintText selects the ring again for the text.
    canvas.Canvas().SelectClipRgn(nullptr);
    DrawScreenFrame(canvas, kTextFrameColor);
    PaintText();
}

void TText::DrawOn(TScaleCanvas& canvas) {
    canvas.Brush().style = gdi::BrushStyle::Null;
    // The result is thrown away, so drawing on another canvas doesn't overwrite the text rectangle
    // of the window.
    TWrappedTextResult result;
    DrawTextOn(canvas, AnsiToWide(Text), result);
}

void TText::DrawTo(TScaleCanvas& canvas) {
    if (!InClipRing(canvas)) return;
    DrawnText = ExpandedText();
    canvas.Brush().style = gdi::BrushStyle::Null;
    TWrappedTextResult result;
    DrawTextOn(canvas, DrawnText, result);
}

bool TText::HitTest(TPoint p) {
    // DrawnText is also empty before the first paint, when TextRect holds nothing useful yet, so
    // the box decides then too.
    if (DrawnText.empty()) return TRechteck::HitTest(p);
    const TScaleCanvas& canvas = WindowCanvas();
    TTransform turn;
    turn.Rotate(Angle);
    turn.SetCenter(DevX(canvas, CenterX), DevY(canvas, CenterY));
    // Turning the point back by the angle about the box centre lets a plain comparison with the
    // unturned TextRect answer for a turned text.
    const TPoint q = turn.InverseTransformPoint(p);
    return q.x >= TextRect.left && q.x < TextRect.right && q.y >= TextRect.top && q.y < TextRect.bottom;
}

bool TText::FontChanged() {
    Invalidate();
    return true;
}

bool TText::SetFontName(const std::string& name) {
    Font.SetName(name);
    return FontChanged();
}

bool TText::SetFontSize(int32_t points) {
    Font.SetSize(points);
    return FontChanged();
}

bool TText::SetFontStyle(TFontStyles style, int32_t /*part*/) {
    Font.SetStyle(style);
    return FontChanged();
}

bool TText::SetFontColor(gdi::Color color) {
    // The special colour means "leave as it is", so it must not reach the font.
    if (color != kNoColorAlt) Font.SetColor(color);
    return FontChanged();
}

bool TText::SetAlignment(uint8_t horizontal, uint8_t vertical) {
    HAlign = horizontal;
    VAlign = vertical;
    return FontChanged();
}

bool TText::GetAlignment(uint8_t& horizontal, uint8_t& vertical) const {
    horizontal = HAlign;
    vertical = VAlign;
    return true;
}

bool TText::GetFont(TFont& font) const {
    font.Assign(Font);
    return true;
}

bool TText::EditText() {
    // The dialog works on a copy, so a cancelled entry leaves the figure untouched.
    std::string text = Text;
    if (!RunTextEntryDialog(text)) return false;
    // Invalidated on both sides of the change, so the old appearance is repainted as well as the
    // new one.
    Invalidate();
    Text = text;
    Invalidate();
    return true;
}

void TText::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    TTextRecord record;
    record.Font = FontRecordOf(Font);
    record.HAlign = HAlign;
    record.VAlign = VAlign;
    record.Text = Text;
    record.Write(filer);
}

void TText::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TTextRecord record;
    record.Read(filer);
    TakeRecord(record);
}

void TText::TakeRecord(const TTextRecord& record) {
    record.Font.ApplyTo(Font);
    HAlign = static_cast<uint8_t>(record.HAlign);
    VAlign = static_cast<uint8_t>(record.VAlign);
    Text = record.Text;
}

void TText::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    SaveFontSnapshot(stream, Font);
    WriteStreamInt(stream, HAlign);
    WriteStreamInt(stream, VAlign);
    WriteStreamString(stream, Text);
}

void TText::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    LoadFontSnapshot(stream, Font);
    HAlign = static_cast<uint8_t>(ReadStreamInt(stream));
    VAlign = static_cast<uint8_t>(ReadStreamInt(stream));
    Text = ReadStreamString(stream);
}

void TText::AssignText(const TText& source) {
    // The results of the last paint are not copied, so a fresh clone is hit as a box until it has
    // been painted.
    TRechteck::Assign(source);
    Font.Assign(source.Font);
    HAlign = source.HAlign;
    VAlign = source.VAlign;
    Text = source.Text;
}

void TText::Assign(const TFigure& source) {
    // A derived text passes this cast too; only its plain text part is then taken over.
    const auto* text = dynamic_cast<const TText*>(&source);
    if (!text) throw EInvalidCast("Invalid class typecast");
    AssignText(*text);
}

std::unique_ptr<TFigure> TText::Clone() const {
    auto copy = std::make_unique<TText>(Owner);
    copy->Assign(*this);
    return copy;
}

// ---- TRotateText

TRotateText::TRotateText(TChildBase* owner) : TText(owner) {
    Kind = TFigureKind::RotateText;
    // While a base constructor runs, a virtual call can't reach this class's override, so the
    // tracker with the reduced handles is made here.
    CreateTracker();
}

void TRotateText::CreateTracker() {
    TRechteck::CreateTracker();
    RectTracker().HandleFlags = kHandleCorners | kHandleRotation;
}

void TRotateText::SetFromPixelRect(TPoint p1, TPoint p2) {
    TRechteck::SetFromPixelRect(p1, p2);
    // The smaller side wins: a drag of 30 x 20 mm becomes 20 x 20.
    if (Width >= Height)
        SetWidth(Height);
    else
        SetHeight(Width);
}

TRect TRotateText::CircleSquare(const TCustomScaler& scaler) const {
    // The box need not be square at this point, so the smaller side counts: 40 x 30 about (50, 50)
    // gives a half of 15 and a square from 35 to 65.
    const double half = std::min(Width, Height) / 2;
    return {DevX(scaler, CenterX - half), DevY(scaler, CenterY - half), DevX(scaler, CenterX + half),
            DevY(scaler, CenterY + half)};
}

void TRotateText::DrawCircleText(TScaleCanvas& canvas, TCircleTextGeometry& ring) const {
    canvas.Brush().style = gdi::BrushStyle::Null;
    canvas.AssignFont(Font);
    DrawTextOnCircle(canvas.Canvas(), CircleSquare(canvas), RotTextStyle, Angle, Text, Kerning, ring);
}

void TRotateText::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    if (!Meets(TRechteck::GetExtent(canvas), OwnerUpdateRect())) return;
    SelectClipRing();
    DrawScreenFrame(canvas, kTextFrameColor);
    DrawnText = AnsiToWide(Text);
    // The member Ring receives the geometry, because HitTest works from it.
    DrawCircleText(canvas, Ring);
}

void TRotateText::DrawOn(TScaleCanvas& canvas) {
    // A scratch ring keeps the device units of a printer or export canvas out of Ring.
    TCircleTextGeometry scratch;
    DrawCircleText(canvas, scratch);
}

void TRotateText::DrawTo(TScaleCanvas& canvas) {
    if (InClipRing(canvas)) DrawOn(canvas);
}

bool TRotateText::HitTest(TPoint p) {
    const TPoint c = DeviceCenter(WindowCanvas());
    const double dx = static_cast<double>(p.x) - c.x, dy = static_cast<double>(p.y) - c.y;
    const double d = std::hypot(dx, dy);
    // The distance from the centre is checked first, with 2 pixels to spare on both sides of the
    // band.
    if (d > Ring.Radius + 2.0 || d < Ring.BaseRadius - 2.0) return false;
    double a = DirectionOf(dx, dy);
    double start = NotNegative(Ring.StartAngle);
    double end = NotNegative(Ring.EndAngle);
    // In style 1 the sweep is counted from the end angle, so the two change places before the
    // test.
    if (RotTextStyle == 1) std::swap(start, end);
    const double sweep = std::fabs(Ring.Span);
    if (start < a && a < start + sweep) return true;
    // A sweep may cross the zero direction, so the point is tried again one turn further on. With
    // start 6.0 and sweep 1.0, a point at 0.5 fails here but passes below as 6.78, under the limit
    // of 7.0.
    a += 2 * std::numbers::pi;
    return start < a && a < start + sweep;
}

bool TRotateText::EditPosition() {
    return EditPositionWith(kPositionEditable | kSizeProportional | kAngleEditable, 5000);
}

bool TRotateText::EditText() {
    TCircleTextValues values{Text, Kerning, RotTextStyle};
    if (!RunCircleTextDialog(values)) return false;
    Invalidate();
    Text = values.Text;
    Kerning = values.Spacing;
    RotTextStyle = values.Style;
    Invalidate();
    return true;
}

void TRotateText::WriteData(TEtikettFiler& filer) {
    TText::WriteData(filer);
    TCircleTextRecord record;
    record.RotTextStyle = RotTextStyle;
    record.Kerning = Kerning;
    record.Write(filer);
}

void TRotateText::ReadData(TEtikettFiler& filer) {
    TText::ReadData(filer);
    TCircleTextRecord record;
    record.Read(filer);
    RotTextStyle = static_cast<uint8_t>(record.RotTextStyle);
    Kerning = record.Kerning;
}

void TRotateText::SaveToStream(TStream& stream) const {
    TText::SaveToStream(stream);
    WriteStreamInt(stream, RotTextStyle);
    WriteStreamDouble(stream, Kerning);
}

void TRotateText::LoadFromStream(TStream& stream) {
    TText::LoadFromStream(stream);
    RotTextStyle = static_cast<uint8_t>(ReadStreamInt(stream));
    Kerning = ReadStreamDouble(stream);
}

void TRotateText::Assign(const TFigure& source) {
    const auto* text = dynamic_cast<const TRotateText*>(&source);
    if (!text) throw EInvalidCast("Invalid class typecast");
    AssignText(*text);
    RotTextStyle = text->RotTextStyle;
    Kerning = text->Kerning;
}

std::unique_ptr<TFigure> TRotateText::Clone() const {
    auto copy = std::make_unique<TRotateText>(Owner);
    copy->Assign(*this);
    return copy;
}

// ---- TFieldText

TFieldText::TFieldText(TChildBase* owner) : TText(owner) { Kind = TFigureKind::FieldText; }

TFeldListe* TFieldText::Fields() const {
    TDesignBase* design = Owner ? Owner->GetCurrentDesign() : nullptr;
    return design ? design->GetFieldList() : nullptr;
}

std::string TFieldText::GetValue() const {
    const TFeldListe* fields = Fields();
    // Without a list the caller gets the kNotFound text, which is then also what a paint shows as
    // the value.
    return fields ? fields->GetValueById(FieldId) : TFeldListe::kNotFound;
}

std::string TFieldText::GetName() const {
    const TFeldListe* fields = Fields();
    return fields ? fields->GetNameById(FieldId) : TFeldListe::kNotFound;
}

void TFieldText::SetValue(const std::string& value) {
    if (TFeldListe* fields = Fields()) fields->SetValueById(FieldId, value);
}

bool TFieldText::SetFieldId(const std::string& id) {
    FieldId = id;
    Invalidate();
    return true;
}

void TFieldText::BindByName(const std::string& name, const std::string& value) { BindByName(Fields(), name, value); }

void TFieldText::BindByName(TFeldListe* fields, const std::string& name, const std::string& value) {
    if (!fields) return;
    // Names, Ids and Values run in parallel, so the position found here serves for all three. With
    // duplicate names the first one is taken.
    const auto found = std::find(fields->Names.begin(), fields->Names.end(), name);
    if (found == fields->Names.end()) {
        FieldId = fields->AddField(name, value);
        return;
    }
    const size_t index = static_cast<size_t>(found - fields->Names.begin());
    FieldId = fields->Ids[index];
    // A value already in the list wins: a field holding "A" keeps it when "B" comes in, and only
    // an empty one becomes "B".
    if (fields->Values[index].empty()) fields->Values[index] = value;
}

void TFieldText::Paint() {
    TScaleCanvas& canvas = WindowCanvas();
    if (!Meets(TRechteck::GetExtent(canvas), OwnerUpdateRect())) return;
    if (Owner && Owner->ShowFieldNames()) {
        TFont nameFont;
        nameFont.SetName("Arial");
        nameFont.SetSize(8);
        nameFont.SetColor(kFieldNameColor);
        canvas.AssignFont(nameFont);
        SelectClipRing();
        const gdi::Rect box{DevX(canvas, GetLeft()), DevY(canvas, GetTop()), DevX(canvas, GetRight()),
                            DevY(canvas, GetBottom())};
        // The name goes to the side away from the value: a value at the top left puts it at the
        // bottom right. Centred values put it at the top left.
        const uint8_t flags = (VAlign != 0 ? wtTop : wtBottom) | (HAlign != 0 ? wtLeft : wtRight);
        TWrappedTextResult scratch;
        canvas.Brush().style = gdi::BrushStyle::Null;
        DrawWrappedTextRotated(canvas.Canvas(), GetName(), box, scratch, flags, Angle);
    }
    // The value is cut at the clip ring as the print cuts it (TText::PaintText).
    Text = GetValue();
    TText::Paint();
    // TextComplete is fresh only after the base paint, so this test has to come last; the red
    // frame then covers the grey one.
    if (!TextComplete) DrawScreenFrame(canvas, kOverflowFrameColor);
}

void TFieldText::ExportTo(TExportCanvas& canvas) {
    Text = GetValue();
    TText::ExportTo(canvas);
}

void TFieldText::DrawClippedTo(TScaleCanvas& canvas) {
    // The base class draws whatever Text holds, so the value must be fetched first or an outdated
    // one would appear.
    Text = GetValue();
    TText::DrawClippedTo(canvas);
}

void TFieldText::DrawTo(TScaleCanvas& canvas) {
    // The value comes from the print job's callback rather than from Fields(); a canvas without
    // that callback gets nothing.
    if (!canvas.PrintFieldValue) return;
    Text = canvas.PrintFieldValue(FieldId);
    TText::DrawTo(canvas);
}

bool TFieldText::EditText() {
    TFeldListe* fields = Fields();
    if (!fields) return false;
    TFieldChoice choice;
    const auto current = std::find(fields->Ids.begin(), fields->Ids.end(), FieldId);
    // An id that isn't in the list leaves the choice at its default index.
    if (current != fields->Ids.end()) choice.FieldIndex = static_cast<int>(current - fields->Ids.begin());
    if (!RunFieldDialog(*fields, choice)) return false;
    if (choice.FieldIndex < 0 || choice.FieldIndex >= fields->Count()) return true;
    const std::string& name = fields->Names[static_cast<size_t>(choice.FieldIndex)];
    // Looks the chosen name up again from the front, as BindByName does: with names A, B, A and
    // choice 2, the text is bound to field 0.
    const auto first = std::find(fields->Names.begin(), fields->Names.end(), name);
    const size_t index = static_cast<size_t>(first - fields->Names.begin());
    FieldId = fields->Ids[index];
    if (fields->Values[index] != choice.Value) {
        fields->Values[index] = choice.Value;
        // The value belongs to the list, not to this figure, so other texts showing the same field
        // must be refreshed with it.
        if (TDesignBase* design = Owner->GetCurrentDesign()) design->RefreshFieldTexts(FieldId);
    }
    return true;
}

void TFieldText::WriteData(TEtikettFiler& filer) {
    TText::WriteData(filer);
    TFieldTextRecord record;
    record.FieldId = FieldId;
    // The list of the design being filed takes precedence, as it may differ from the one the owner
    // currently shows.
    const TFeldListe* fields = filer.CurrentFields ? filer.CurrentFields : Fields();
    record.Name = fields ? fields->GetNameById(FieldId) : TFeldListe::kNotFound;
    record.Value = fields ? fields->GetValueById(FieldId) : TFeldListe::kNotFound;
    record.Write(filer);
}

void TFieldText::ReadData(TEtikettFiler& filer) {
    TText::ReadData(filer);
    TFieldTextRecord record;
    record.Read(filer);
    FieldId = record.FieldId;
    // When a list is available, the id just read is replaced by that of the field with the stored
    // name; without one it stays.
    BindByName(filer.CurrentFields ? filer.CurrentFields : Fields(), record.Name, record.Value);
}

void TFieldText::SaveToStream(TStream& stream) const {
    TText::SaveToStream(stream);
    WriteStreamString(stream, FieldId);
    // Name and value go along with the id so that loading into a design lacking the field can add
    // it there.
    WriteStreamString(stream, GetName());
    WriteStreamString(stream, GetValue());
}

void TFieldText::LoadFromStream(TStream& stream) {
    TText::LoadFromStream(stream);
    FieldId = ReadStreamString(stream);
    const std::string name = ReadStreamString(stream);
    const std::string value = ReadStreamString(stream);
    BindByName(name, value);
}

void TFieldText::Assign(const TFigure& source) {
    const auto* text = dynamic_cast<const TFieldText*>(&source);
    if (!text) throw EInvalidCast("Invalid class typecast");
    AssignText(*text);
    // Only the id is taken over: copies within one design show the same field and change together.
    FieldId = text->FieldId;
}

std::unique_ptr<TFigure> TFieldText::Clone() const {
    auto copy = std::make_unique<TFieldText>(Owner);
    copy->Assign(*this);
    return copy;
}
