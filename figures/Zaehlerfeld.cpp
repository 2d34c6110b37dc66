#include "figures/Zaehlerfeld.h"

#include "document/ChildBase.h"
#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureRecords.h"
#include "figures/FigureStream.h"
#include "figures/RTFParser.h"
#include "figures/RTFDrawer.h"
#include "figures/TextDialogs.h"
#include "foundation/FillData.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <cstdio>

namespace {

// Adds with wrap-around in 32 bits (a counter that passes the largest
// number goes on from the smallest).
int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void AppendRTFText(std::string& rtf, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            rtf += "\\par ";
        } else if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            rtf += hex;
        } else {
            rtf += static_cast<char>(c);
        }
    }
}

// The attributes of the first text of an RTF; the font as it is when the
// RTF has no text.
void TakeFirstTextAttributes(const TRTFDrawer& drawer, TFont& font) {
    const TRTFTokenList& tokens = drawer.Tokens;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TRTFTokenList::Record& token = tokens.At(i);
        if (token.Kind != kTokenWord) continue;
        const TRTFSave& style = tokens.Styles()[token.Style].Font;
        if (!style.FontName.empty()) font.SetName(style.FontName);
        if (style.FontSize > 0) font.SetSize(style.FontSize);
        font.SetStyle(style.FontStyle);
        font.SetColor(style.FontColor);
        return;
    }
}

}  // namespace

std::string FormatCounter(int32_t value, const std::string& prefix, const std::string& postfix, int32_t digits) {
    // At least one digit: "%.0d" prints nothing at all for 0.
    const int width = std::max(1, std::clamp(digits, 0, TZaehlerfeld::kMaxDigits));
    char number[48];
    std::snprintf(number, sizeof number, "%.*d", width, value);
    return prefix + number + postfix;
}

std::string PlainTextToRTF(const std::string& text, const TFont& font) {
    const gdi::Color c = font.Color();
    char head[160];
    std::snprintf(head, sizeof head, "{\\colortbl ;\\red%u\\green%u\\blue%u;}\\pard\\f0\\fs%d\\cf1", c & 0xFFu,
                  (c >> 8) & 0xFFu, (c >> 16) & 0xFFu, std::max(1, font.Size()) * 2);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    AppendRTFText(rtf, font.Name());
    rtf += ";}}";
    rtf += head;
    if (font.Style() & fsBold) rtf += "\\b";
    if (font.Style() & fsItalic) rtf += "\\i";
    if (font.Style() & fsUnderline) rtf += "\\ul";
    if (font.Style() & fsStrikeOut) rtf += "\\strike";
    rtf += ' ';
    AppendRTFText(rtf, text);
    rtf += "\\par}";
    return rtf;
}

TZaehlerfeld::TZaehlerfeld(TChildBase* owner) : TRechteck(owner), drawer_(std::make_unique<TRTFDrawer>()) {
    Kind = TFigureKind::Zaehlerfeld;
    Fill->SetKind(fkNone);
    PenStyle = kPenClear;
    PenWidth = 0.1f;
    PenColor = 0;
    Properties.SetName("Arial");
    Properties.SetSize(12);
    SetText("Z\xE4hlerfeld");
}

TZaehlerfeld::~TZaehlerfeld() = default;

void TZaehlerfeld::SetText(const std::string& text) {
    plainText_ = text;
    RTF = PlainTextToRTF(text, Properties);
    drawer_->SetRTF(RTF);
}

void TZaehlerfeld::FormatText() { SetText(FormatCounter(Counter, Prefix, Postfix, Digits)); }

void TZaehlerfeld::UpdateTransform() {
    TRechteck::UpdateTransform();
    FormatText();
}

// ---- drawing

TRect TZaehlerfeld::DrawFrameAndText(TScaleCanvas& canvas) {
    return DrawTextBox(canvas, *drawer_, {FrameKind, CornerSize, HAlign, VAlign});
}

void TZaehlerfeld::DrawOn(TScaleCanvas& canvas) { DrawFrameAndText(canvas); }

void TZaehlerfeld::Paint() {
    if (!Meets(TRechteck::GetExtent(WindowCanvas()), OwnerUpdateRect())) return;
    textRect_ = PaintTextBox(*drawer_, {FrameKind, CornerSize, HAlign, VAlign});
}

bool TZaehlerfeld::HitTest(TPoint p) {
    if (HitTestBox(p, Fill->Kind() != fkNone)) return true;
    TPoint q;
    TRect box;
    UnturnedHitBox(p, q, box);
    return q.x >= textRect_.left && q.x < textRect_.right && q.y >= textRect_.top && q.y < textRect_.bottom;
}

// ---- attributes

bool TZaehlerfeld::AttributesChanged() {
    Invalidate();
    FormatText();
    Invalidate();
    return true;
}

bool TZaehlerfeld::SetFontName(const std::string& name) {
    Properties.SetName(name);
    return AttributesChanged();
}

bool TZaehlerfeld::SetFontSize(int32_t points) {
    Properties.SetSize(points);
    return AttributesChanged();
}

bool TZaehlerfeld::SetFontStyle(TFontStyles style, int32_t part) {
    static constexpr TFontStyles kParts[] = {0, fsBold, fsItalic, fsUnderline};
    if (part <= 0 || part > 3) {
        Properties.SetStyle(style);
    } else {
        const TFontStyles bit = kParts[part];
        Properties.SetStyle((Properties.Style() & ~bit) | (style & bit));
    }
    return AttributesChanged();
}

bool TZaehlerfeld::SetFontColor(gdi::Color color) {
    if (color == kNoColorAlt) return false;
    Properties.SetColor(color);
    return AttributesChanged();
}

bool TZaehlerfeld::SetAlignment(uint8_t horizontal, uint8_t vertical) {
    HAlign = horizontal;
    VAlign = vertical;
    Invalidate();
    return true;
}

bool TZaehlerfeld::GetAlignment(uint8_t& horizontal, uint8_t& vertical) const {
    horizontal = HAlign;
    vertical = VAlign;
    return true;
}

bool TZaehlerfeld::GetFont(TFont& font) const {
    font.Assign(Properties);
    return true;
}

// ---- printing

void TZaehlerfeld::BeginPrintJob() { SavedCounter = Counter; }

void TZaehlerfeld::AfterPrintLabel() {
    Counter = WrappingAdd(Counter, Increment);
    FormatText();
}

void TZaehlerfeld::EndPrintJob(bool aborted) {
    if (UpdateAfterPrint && !aborted) {
        if (Owner) Owner->SetModified(true);
        return;
    }
    Counter = SavedCounter;
    FormatText();
}

// ---- the dialog

bool TZaehlerfeld::EditCounter() {
    TCounterValues values{Prefix, Postfix, Counter, Increment, Digits, UpdateAfterPrint};
    if (!RunCounterDialog(values)) return false;
    Invalidate();
    Prefix = values.Prefix;
    Postfix = values.Postfix;
    Counter = values.Counter;
    Increment = values.Increment;
    Digits = std::clamp(values.Digits, 0, kMaxDigits);
    UpdateAfterPrint = values.UpdateAfterPrint;
    FormatText();
    Invalidate();
    return true;
}

// ---- records, snapshots, copies

void TZaehlerfeld::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    TRTFTextRecord text;
    text.HAlign = HAlign;
    text.VAlign = VAlign;
    text.FrameKind = FrameKind;
    text.CornerSize = CornerSize;
    text.RTF = RTF;
    text.Write(filer);
    TZaehlerfeldRecord counter;
    counter.Prefix = Prefix;
    counter.Postfix = Postfix;
    counter.Counter = Counter;
    counter.Increment = Increment;
    counter.Digits = Digits;
    counter.UpdateAfterPrint = UpdateAfterPrint;
    counter.Write(filer);
}

void TZaehlerfeld::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TRTFTextRecord text;
    text.Read(filer);
    HAlign = static_cast<uint8_t>(text.HAlign);
    VAlign = static_cast<uint8_t>(text.VAlign);
    FrameKind = text.FrameKind;
    CornerSize = text.CornerSize;
    // A text the drawer cannot read is a damaged record.
    ReadRTFOrRefuse([&] { drawer_->SetRTF(text.RTF); }, [&] { RaiseRecordError(filer); });
    TakeFirstTextAttributes(*drawer_, Properties);
    TZaehlerfeldRecord counter;
    counter.Read(filer);
    Prefix = counter.Prefix;
    Postfix = counter.Postfix;
    Counter = counter.Counter;
    Increment = counter.Increment;
    Digits = std::clamp(counter.Digits, 0, kMaxDigits);
    UpdateAfterPrint = counter.UpdateAfterPrint;
    UpdateTransform();
}

void TZaehlerfeld::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    WriteStreamString(stream, Properties.Name());
    WriteStreamInt(stream, Properties.Size());
    WriteStreamInt(stream, Properties.Style());
    WriteStreamInt(stream, static_cast<int32_t>(Properties.Color()));
    WriteStreamByte(stream, HAlign);
    WriteStreamByte(stream, VAlign);
    WriteStreamByte(stream, FrameKind);
    WriteStreamDouble(stream, CornerSize);
    WriteStreamString(stream, Prefix);
    WriteStreamString(stream, Postfix);
    WriteStreamInt(stream, Counter);
    WriteStreamInt(stream, Increment);
    WriteStreamInt(stream, Digits);
    WriteStreamByte(stream, UpdateAfterPrint);
}

void TZaehlerfeld::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    Properties.SetName(ReadStreamString(stream));
    Properties.SetSize(ReadStreamInt(stream));
    Properties.SetStyle(static_cast<TFontStyles>(ReadStreamInt(stream)));
    Properties.SetColor(static_cast<gdi::Color>(ReadStreamInt(stream)));
    HAlign = ReadStreamByte(stream);
    VAlign = ReadStreamByte(stream);
    FrameKind = ReadStreamByte(stream);
    CornerSize = SingleOf(ReadStreamDouble(stream));
    Prefix = ReadStreamString(stream);
    Postfix = ReadStreamString(stream);
    Counter = ReadStreamInt(stream);
    Increment = ReadStreamInt(stream);
    Digits = std::clamp(ReadStreamInt(stream), 0, kMaxDigits);
    UpdateAfterPrint = ReadStreamByte(stream) != 0;
    FormatText();
}

void TZaehlerfeld::Assign(const TFigure& source) {
    const auto* counter = dynamic_cast<const TZaehlerfeld*>(&source);
    if (!counter) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    Properties.Assign(counter->Properties);
    HAlign = counter->HAlign;
    VAlign = counter->VAlign;
    FrameKind = counter->FrameKind;
    CornerSize = counter->CornerSize;
    Prefix = counter->Prefix;
    Postfix = counter->Postfix;
    Counter = counter->Counter;
    Increment = counter->Increment;
    Digits = counter->Digits;
    UpdateAfterPrint = counter->UpdateAfterPrint;
    UpdateTransform();
}

std::unique_ptr<TFigure> TZaehlerfeld::Clone() const {
    auto copy = std::make_unique<TZaehlerfeld>(Owner);
    copy->Assign(*this);
    return copy;
}
