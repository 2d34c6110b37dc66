/*
 * Moves the stored values of figures between a filer and plain structs. Each reader takes its
 * values in the order in which its writer puts them, so a change on one side needs the same change
 * on the other. Doubles are checked both ways: reading refuses one that is not finite, and writing
 * replaces it. The rectangle's record also mixes tagged values with the fill's untagged bytes on
 * the same stream.
 */
#include "figures/FigureRecords.h"

#include "document/EtikettFiler.h"
#include "foundation/FillData.h"
#include "foundation/Localizer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int32_t kCurrentRechteckMarker = -100;

}  // namespace

void RaiseRecordError(const TEtikettFiler& filer) {
    throw EFilerReadError(LocalizedFormat("IDS_CANNOTREADFILE", {filer.SourceName()}));
}

double ReadFiniteDouble(TEtikettFiler& filer) {
    const double v = filer.ReadTaggedDouble();
    if (!std::isfinite(v)) RaiseRecordError(filer);
    return v;
}

void WriteFiniteDouble(TEtikettFiler& filer, double v) {
    // This must come before the clamp: a NaN compares false with both limits, so the clamp would
    // let it through and ReadFiniteDouble would refuse it later.
    if (std::isnan(v)) v = 0;
    filer.WriteTaggedDouble(std::clamp(v, -DBL_MAX, DBL_MAX));
}

// ---- base

void TBaseRecord::SetValues(const std::array<double, 7>& v) {
    CenterX = v[0];
    CenterY = v[1];
    Width = v[2];
    Height = v[3];
    Reserved1 = v[4];
    Reserved2 = v[5];
    Angle = v[6];
}

void TBaseRecord::Read(TEtikettFiler& filer) {
    std::array<double, 7> values;
    // The values gather in a local array, so an error at the fourth one leaves the record with its
    // former values.
    for (double& v : values) v = ReadFiniteDouble(filer);
    SetValues(values);
}

void TBaseRecord::Write(TEtikettFiler& filer) const {
    for (const double v : Values()) WriteFiniteDouble(filer, v);
}

// ---- line

void TLinieRecord::Read(TEtikettFiler& filer) {
    // The fields are set as they are read, so an error halfway leaves this record partly filled.
    // TLinie::ReadData reads into a local record for that reason.
    MainDiagonal = filer.ReadTaggedBoolean();
    PenWidth = ReadFiniteDouble(filer);
    PenStyle = filer.ReadTaggedInteger();
    PenColor = filer.ReadTaggedLongint();
}

void TLinieRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedBoolean(MainDiagonal);
    WriteFiniteDouble(filer, PenWidth);
    filer.WriteTaggedInteger(PenStyle);
    filer.WriteTaggedLongint(PenColor);
}

// ---- rectangle

bool ReadRechteckRecord(TEtikettFiler& filer, TFillData& fill, TInnerMargins& margins) {
    const int32_t marker = filer.ReadTaggedLongint();
    if (marker != kCurrentRechteckMarker) {
        fill.SetKind(fkColor);
        fill.SetColor(static_cast<gdi::Color>(marker));
        // Only the low byte of the older brush style counts, so 0x101 also means no fill. The kind
        // is set last because it overrides the colour fill chosen above.
        if ((filer.ReadTaggedInteger() & 0xFF) == kClearBrush) fill.SetKind(fkNone);
        return false;
    }
    try {
        // The fill reads straight from the stream and can raise EReadError, which is turned into
        // the error that the other record readers raise.
        fill.LoadFromStream(*filer.Stream);
    } catch (const EReadError&) {
        RaiseRecordError(filer);
    }
    // The caller's margins change only once all four have been read.
    TInnerMargins read;
    for (double* m : {&read.Left, &read.Top, &read.Right, &read.Bottom}) *m = ReadFiniteDouble(filer);
    margins = read;
    return true;
}

void WriteRechteckRecord(TEtikettFiler& filer, const TFillData& fill, const TInnerMargins& margins) {
    // The marker form is written whichever form was read, so an older record takes the current
    // form when it is saved again.
    filer.WriteTaggedLongint(kCurrentRechteckMarker);
    fill.SaveToStream(*filer.Stream);
    for (const double m : {margins.Left, margins.Top, margins.Right, margins.Bottom}) WriteFiniteDouble(filer, m);
}

// ---- group

void TGroupRecordHead::Read(TEtikettFiler& filer) {
    FreeRotation = filer.ReadTaggedBoolean();
    Reserved = filer.ReadTaggedBoolean();
    Count = filer.ReadTaggedInteger();
    // The test follows the last read of the head, so Remaining() counts just the bytes behind it.
    // It stops a huge count before a caller loops over it.
    if (Count > filer.Stream->Remaining()) RaiseRecordError(filer);
}

void TGroupRecordHead::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedBoolean(FreeRotation);
    filer.WriteTaggedBoolean(Reserved);
    filer.WriteTaggedInteger(Count);
}

// ---- font

void TFontRecord::Read(TEtikettFiler& filer) {
    Name = filer.ReadTaggedString();
    Size = filer.ReadTaggedInteger();
    Color = filer.ReadTaggedLongint();
    Style = 0;
    // Each flag takes up a tagged boolean whether set or not. True, false, true, false gives
    // fsBold | fsUnderline.
    for (const TFontStyles bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (filer.ReadTaggedBoolean()) Style |= bit;
}

void TFontRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedString(Name);
    filer.WriteTaggedInteger(Size);
    filer.WriteTaggedLongint(Color);
    for (const TFontStyles bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        filer.WriteTaggedBoolean((Style & bit) != 0);
}

TFontRecord FontRecordOf(const TFont& font) {
    TFontRecord r;
    r.Name = font.Name();
    r.Size = font.Size();
    r.Color = static_cast<int32_t>(font.Color());
    r.Style = font.Style();
    return r;
}

void TFontRecord::ApplyTo(TFont& font) const {
    font.SetName(Name);
    font.SetSize(Size);
    font.SetColor(static_cast<gdi::Color>(Color));
    font.SetStyle(Style);
}
