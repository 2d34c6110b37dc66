/*
 * Moves the values of the text, shape, barcode and listing figures between plain structs and the
 * filer. The order of the calls in each Read and Write is the stored format, so a value added or
 * moved in one must be added or moved in the other; only Read knows the legacy text and the older
 * barcode layout. Counts and lengths from the stream are compared with the bytes that remain
 * before they are used. Read fills the members as it goes, so a record that raises halfway has
 * already changed the earlier ones. The WordArt record also exchanges its values with a live
 * engine, without a stream.
 */
#include "figures/ContentFigureRecords.h"

#include "document/EtikettFiler.h"
#include "figures/FigureRecords.h"
#include "shapes/PixelWordart.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A count read from the stream, of items that take at least one byte each:
// a negative count is none, one beyond the bytes that remain refuses the record.
int32_t CheckedCount(TEtikettFiler& filer, int32_t count) {
    // With 100 bytes left, a count of 101 is refused and 100 passes. The bound is loose, since an
    // item may take many bytes, but it keeps a damaged count from driving a huge loop.
    if (count > filer.Stream->Remaining()) RaiseRecordError(filer);
    return std::max(count, 0);
}

// The handle data is read from the stream directly, past the filer, so a short read surfaces as
// EReadError. It is turned into the filer's record error here, so callers need to handle only one
// kind.
void ReadHotTrack(TEtikettFiler& filer, THotTrackData& data) {
    try {
        ReadHotTrackData(*filer.Stream, data);
    } catch (const EReadError&) {
        RaiseRecordError(filer);
    }
}

}  // namespace

// A count of zero or less gives an empty string and leaves the stream where it is.
std::string ReadRawBytes(TEtikettFiler& filer, int64_t count) {
    if (count <= 0) return {};
    // This must come before the string is built, or a damaged length of two billion would reserve
    // that memory first.
    if (count > filer.Stream->Remaining()) RaiseRecordError(filer);
    std::string bytes(static_cast<size_t>(count), '\0');
    filer.Stream->ReadBuffer(bytes.data(), count);
    return bytes;
}

// ---- plain texts

void TTextRecord::Read(TEtikettFiler& filer) {
    Font.Read(filer);
    HAlign = filer.ReadTaggedInteger();
    VAlign = filer.ReadTaggedInteger();
    if (!filer.IsLegacy) {
        Text = filer.ReadTaggedString();
        return;
    }
    const int32_t length = filer.ReadTaggedLongint();
    // The tag byte stands between the length and the text; left unread, it would become the first
    // letter and shift every later value by one byte.
    filer.ReadTag();
    const std::string bytes = ReadRawBytes(filer, length);
    // The stream has moved past all the stored bytes, but the text ends at the first zero: ten
    // bytes holding "Abc", a zero and six leftovers give "Abc". Without a zero, find returns npos
    // and the whole string is kept.
    Text = bytes.substr(0, bytes.find('\0'));
}

void TTextRecord::Write(TEtikettFiler& filer) const {
    Font.Write(filer);
    filer.WriteTaggedInteger(HAlign);
    filer.WriteTaggedInteger(VAlign);
    // The text goes out as a tagged string without asking IsLegacy; the length-and-bytes form is
    // only read.
    filer.WriteTaggedString(Text);
}

void TCircleTextRecord::Read(TEtikettFiler& filer) {
    RotTextStyle = filer.ReadTaggedInteger();
    Kerning = ReadFiniteDouble(filer);
}

void TCircleTextRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedInteger(RotTextStyle);
    WriteFiniteDouble(filer, Kerning);
}

void TFieldTextRecord::Read(TEtikettFiler& filer) {
    FieldId = filer.ReadTaggedString();
    Name = filer.ReadTaggedString();
    Value = filer.ReadTaggedString();
}

void TFieldTextRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedString(FieldId);
    filer.WriteTaggedString(Name);
    filer.WriteTaggedString(Value);
}

// ---- rich texts

void TRTFTextRecord::Read(TEtikettFiler& filer) {
    HAlign = filer.ReadTaggedInteger();
    VAlign = filer.ReadTaggedInteger();
    TakePrefixedText(filer.ReadTaggedString());
}

// Byte layout: 0 to 6 the prefix, 7 the frame kind, 8 to 11 the corner size, the RTF from 12 on.
// Each part is taken only when the string is long enough for it, so ten bytes set the frame kind,
// leave the corner size alone and give an empty RTF.
void TRTFTextRecord::TakePrefixedText(const std::string& text) {
    const size_t prefixLength = std::strlen(kFramePrefix);
    // A string shorter than the prefix compares as different too, and so counts as RTF.
    if (text.compare(0, prefixLength, kFramePrefix) != 0) {
        RTF = text;
        return;
    }
    if (text.size() > prefixLength) FrameKind = static_cast<uint8_t>(text[prefixLength]);
    // The bytes are copied because offset 8 in a string need not be aligned for a float. They are
    // in the machine's own byte order, as PrefixedText appends them.
    if (text.size() >= kFramePrefixSize) std::memcpy(&CornerSize, text.data() + prefixLength + 1, sizeof CornerSize);
    RTF = text.size() > kFramePrefixSize ? text.substr(kFramePrefixSize) : std::string();
}

// The prefix is written even for the default frame, so an RTF read without one gains these 12
// bytes when stored. Frame kind 0 puts a zero byte inside the string; it must be handled by its
// length, never as a C string.
std::string TRTFTextRecord::PrefixedText() const {
    std::string text(kFramePrefix);
    text += static_cast<char>(FrameKind);
    text.append(reinterpret_cast<const char*>(&CornerSize), sizeof CornerSize);
    text += RTF;
    return text;
}

void TRTFTextRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedInteger(HAlign);
    filer.WriteTaggedInteger(VAlign);
    filer.WriteTaggedString(PrefixedText());
}

void TZaehlerfeldRecord::Read(TEtikettFiler& filer) {
    Version = filer.ReadTaggedInteger();
    Prefix = filer.ReadTaggedString();
    Postfix = filer.ReadTaggedString();
    Counter = filer.ReadTaggedInteger();
    Increment = filer.ReadTaggedInteger();
    Digits = filer.ReadTaggedInteger();
    UpdateAfterPrint = filer.ReadTaggedBoolean();
}

void TZaehlerfeldRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedInteger(Version);
    filer.WriteTaggedString(Prefix);
    filer.WriteTaggedString(Postfix);
    filer.WriteTaggedInteger(Counter);
    filer.WriteTaggedInteger(Increment);
    filer.WriteTaggedInteger(Digits);
    filer.WriteTaggedBoolean(UpdateAfterPrint);
}

// ---- shapes and WordArt

void TAutoFormRecord::Read(TEtikettFiler& filer) {
    ShapeClass = filer.ReadTaggedString();
    ReadHotTrack(filer, HotTrack);
}

void TAutoFormRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedString(ShapeClass);
    // The handles go raw onto the filer's own stream, right behind the tagged class name; both use
    // the same stream position.
    WriteHotTrackData(*filer.Stream, HotTrack);
}

void TWordartRecord::Read(TEtikettFiler& filer) {
    Version = filer.ReadTaggedInteger();
    const int32_t count = CheckedCount(filer, filer.ReadTaggedInteger());
    // A new record already holds the line "Text", which would otherwise stay in front of the lines
    // read.
    Lines.clear();
    // The list grows with the lines really read; nothing is reserved from the count.
    for (int32_t i = 0; i < count; ++i) Lines.push_back(filer.ReadTaggedString());
    Alignment = filer.ReadTaggedInteger();
    LineSpacing = filer.ReadTaggedSingle();
    // NaN and infinity are refused here, so they do not reach the WordArt engine through ApplyTo.
    if (!std::isfinite(LineSpacing)) RaiseRecordError(filer);
    Font.Read(filer);
    Transform = filer.ReadTaggedString();
    Vertical = filer.ReadTaggedBoolean();
    ReadHotTrack(filer, HotTrack);
}

void TWordartRecord::Write(TEtikettFiler& filer) const {
    filer.WriteTaggedInteger(Version);
    filer.WriteTaggedInteger(static_cast<int32_t>(Lines.size()));
    for (const std::string& line : Lines) filer.WriteTaggedString(line);
    filer.WriteTaggedInteger(Alignment);
    filer.WriteTaggedSingle(LineSpacing);
    Font.Write(filer);
    filer.WriteTaggedString(Transform);
    filer.WriteTaggedBoolean(Vertical);
    WriteHotTrackData(*filer.Stream, HotTrack);
}

// Version has no counterpart in the engine and keeps its default of 100.
TWordartRecord TWordartRecord::Of(const TPixelWordart& wordart) {
    TWordartRecord r;
    r.Lines = wordart.Lines();
    r.Alignment = wordart.Alignment();
    r.LineSpacing = wordart.LineSpacing();
    r.Font.Name = wordart.Font.Name();
    r.Font.Size = wordart.Font.Size();
    r.Font.Color = static_cast<int32_t>(wordart.Font.Color());
    r.Font.Style = wordart.Font.Style();
    r.Transform = wordart.TransformName();
    r.Vertical = wordart.Vertical();
    r.HotTrack = wordart.GetHotTrackData();
    return r;
}

void TWordartRecord::ApplyTo(TPixelWordart& wordart) const {
    wordart.SetLines(Lines);
    wordart.SetAlignment(static_cast<uint8_t>(Alignment));
    wordart.SetLineSpacing(LineSpacing);
    Font.ApplyTo(wordart.Font);
    wordart.SetTransformName(Transform);
    wordart.SetVertical(Vertical);
    wordart.SetHotTrackData(HotTrack);
}

// ---- barcodes

void TBarcodeRecord::Read(TEtikettFiler& filer) {
    // The sign of the first Integer tells the layouts apart. The values -1, 4 mean the current
    // layout with symbology 4; a 4 at the start is itself the symbology of the older layout.
    const int32_t first = filer.ReadTaggedInteger();
    OlderLayout = first >= 0;
    Symbology = OlderLayout ? first : filer.ReadTaggedInteger();
    Text = filer.ReadTaggedString();
    AddOn = filer.ReadTaggedString();
    CheckDigit = filer.ReadTaggedBoolean();
    ShowText = filer.ReadTaggedBoolean();
    // AECOC and DataField keep the values they had, which are the defaults only when the record is
    // new.
    if (OlderLayout) return;
    AECOC = filer.ReadTaggedBoolean();
    DataField = filer.ReadTaggedString();
}

void TBarcodeRecord::Write(TEtikettFiler& filer) const {
    // Any negative number would mark the current layout for Read; it must stay negative, or the
    // marker would be taken for a symbology.
    filer.WriteTaggedInteger(-1);
    filer.WriteTaggedInteger(Symbology);
    filer.WriteTaggedString(Text);
    filer.WriteTaggedString(AddOn);
    filer.WriteTaggedBoolean(CheckDigit);
    filer.WriteTaggedBoolean(ShowText);
    filer.WriteTaggedBoolean(AECOC);
    filer.WriteTaggedString(DataField);
}

// ---- the older directory listing

void TDirOutlineRecord::Read(TEtikettFiler& filer) {
    Font.Read(filer);
    PrintPlusSigns = filer.ReadTaggedBoolean();
    PrintFolderSymbols = filer.ReadTaggedBoolean();
    PrintLines = filer.ReadTaggedBoolean();
    // A stored 0 becomes 1 and a stored 1000 becomes 3. Write does not limit the value again.
    Columns = ColumnsWithin(filer.ReadTaggedInteger());
    const int32_t count = CheckedCount(filer, filer.ReadTaggedInteger());
    Entries.clear();
    for (int32_t i = 0; i < count; ++i) {
        // A fresh entry for each round; it joins the list only after its ten values were read, so
        // a raise leaves no half-filled entry behind.
        TDirOutlineEntry e;
        e.Path = filer.ReadTaggedString();
        e.Second = filer.ReadTaggedString();
        e.Level = filer.ReadTaggedInteger();
        for (bool& flag : e.Flags) flag = filer.ReadTaggedBoolean();
        e.Flag5 = filer.ReadTaggedInteger();
        e.Flag6 = filer.ReadTaggedBoolean();
        e.Flag7 = filer.ReadTaggedBoolean();
        Entries.push_back(std::move(e));
    }
}

void TDirOutlineRecord::Write(TEtikettFiler& filer) const {
    Font.Write(filer);
    filer.WriteTaggedBoolean(PrintPlusSigns);
    filer.WriteTaggedBoolean(PrintFolderSymbols);
    filer.WriteTaggedBoolean(PrintLines);
    filer.WriteTaggedInteger(Columns);
    filer.WriteTaggedInteger(static_cast<int32_t>(Entries.size()));
    for (const TDirOutlineEntry& e : Entries) {
        filer.WriteTaggedString(e.Path);
        filer.WriteTaggedString(e.Second);
        filer.WriteTaggedInteger(e.Level);
        for (const bool flag : e.Flags) filer.WriteTaggedBoolean(flag);
        filer.WriteTaggedInteger(e.Flag5);
        filer.WriteTaggedBoolean(e.Flag6);
        filer.WriteTaggedBoolean(e.Flag7);
    }
}
