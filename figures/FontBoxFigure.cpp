/*
 * Gives the rectangle figure a font and carries it through both the tagged record and the untagged
 * snapshot. The font setters end in FontChanged, which updates the transform and repaints. Both
 * formats hold the rectangle, the font and the list data in that order, and a reader must keep to
 * it because each part starts where the one before it ended. Derived classes supply the last part
 * through the list data hooks, which do nothing here.
 */
#include "figures/FontBoxFigure.h"

#include "document/EtikettFiler.h"
#include "figures/FigureRecords.h"
#include "figures/FigureStream.h"
#include "foundation/Exceptions.h"

TFontBoxFigure::TFontBoxFigure(TChildBase* owner, int32_t fontPoints) : TRechteck(owner) {
    Font.SetName("Arial");
    Font.SetSize(fontPoints);
    Font.SetColor(0);
}

// The setters pass this true on to their callers, even when the new value equals the old one.
bool TFontBoxFigure::FontChanged() {
    UpdateTransform();
    Invalidate();
    return true;
}

bool TFontBoxFigure::SetFontName(const std::string& name) {
    Font.SetName(name);
    return FontChanged();
}

bool TFontBoxFigure::SetFontSize(int32_t points) {
    Font.SetSize(points);
    return FontChanged();
}

// The style applies to the whole font; the part number has no effect here.
bool TFontBoxFigure::SetFontStyle(TFontStyles style, int32_t /*part*/) {
    Font.SetStyle(style);
    return FontChanged();
}

bool TFontBoxFigure::SetFontColor(gdi::Color color) {
    if (color != kNoColorAlt) Font.SetColor(color);
    return FontChanged();
}

bool TFontBoxFigure::GetFont(TFont& font) const {
    font.Assign(Font);
    return true;
}

void TFontBoxFigure::WriteFontRecord(TEtikettFiler& filer) const { FontRecordOf(Font).Write(filer); }

void TFontBoxFigure::ReadFontRecord(TEtikettFiler& filer) {
    // The values go into a local record first, so an error halfway leaves Font as it was.
    TFontRecord font;
    font.Read(filer);
    font.ApplyTo(Font);
}

void TFontBoxFigure::SaveFontToStream(TStream& stream) const {
    WriteStreamString(stream, Font.Name());
    WriteStreamInt(stream, Font.Size());
    WriteStreamInt(stream, static_cast<int32_t>(Font.Color()));
    for (const TFontStyles bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        WriteStreamByte(stream, (Font.Style() & bit) != 0 ? 1 : 0);
}

void TFontBoxFigure::LoadFontFromStream(TStream& stream) {
    Font.SetName(ReadStreamString(stream));
    Font.SetSize(ReadStreamInt(stream));
    Font.SetColor(static_cast<gdi::Color>(ReadStreamInt(stream)));
    TFontStyles style = 0;
    // Any byte other than 0 sets its flag. The flags must be listed in the order SaveFontToStream
    // uses.
    for (const TFontStyles bit : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (ReadStreamByte(stream) != 0) style |= bit;
    Font.SetStyle(style);
}

void TFontBoxFigure::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    WriteFontRecord(filer);
    // The list data goes untagged to the filer's stream, so one pair of hooks serves record and
    // snapshot alike.
    SaveListData(*filer.Stream);
}

void TFontBoxFigure::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    ReadFontRecord(filer);
    // In a record, damaged list data becomes the record error; LoadFromStream lets the EReadError
    // through unchanged.
    try {
        LoadListData(*filer.Stream);
    } catch (const EReadError&) {
        RaiseRecordError(filer);
    }
    UpdateTransform();
}

void TFontBoxFigure::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    SaveFontToStream(stream);
    SaveListData(stream);
}

void TFontBoxFigure::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    LoadFontFromStream(stream);
    LoadListData(stream);
    // This runs last, when the box, the font and the list data are all in place.
    UpdateTransform();
}
