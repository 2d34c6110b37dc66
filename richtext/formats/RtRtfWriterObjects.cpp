// TRtRTFWriter: the engine's own words: embedded objects in the engine's
// form, raw RTF code, insert points without a name and their automatic text,
// the line layout of a formatted text, the cell format and the engine's
// paragraph words.
#include "richtext/formats/RtRtfWriter.h"

#include "foundation/Stream.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <cmath>

namespace {

constexpr size_t kObjectHexPerLine = 128;

// An insert point the writer names by its id: one without a name.
bool IsUnnamedInsertpoint(TRtRTFText& text, int32_t id) {
    const TRtInsertpointItem* point = text.Insertpoints().FindItem(id);
    return point && point->name.empty();
}

}  // namespace

void TRtRTFWriter::AppendHexData(std::string& out, const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 64 * 2 + 8);
    size_t column = kObjectHexPerLine;
    for (const uint8_t byte : bytes) {
        if (column == kObjectHexPerLine) {
            out += "\r\n";
            column = 0;
        }
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
        column += 2;
    }
}

// ---- runs

void TRtRTFWriter::AppendEngineRunWords(std::string& out, const TAttr& attr) const {
    if (attr.Has(afsIsInsertpoint) && IsUnnamedInsertpoint(*Text, attr.reference)) {
        AppendWord(out, "\\inspnt", attr.reference);
    } else if (attr.Has(afsAutomatic) && !attr.Has(afsIsInsertpoint) &&
               (attr.reference == 0 || IsUnnamedInsertpoint(*Text, attr.reference))) {
        out += "\\inaut1";
    }
    if (attr.Has(afsIsRTFCode)) out += "\\wprtf1";
}

void TRtRTFWriter::CloseRawCode(std::string& out) {
    if (!rawCodeOpen_) return;
    out += "\\wprtf0";
    rawCodeOpen_ = false;
    // The run after it states all its words again.
    runWritten_ = false;
}

int32_t TRtRTFWriter::WriteRawCode(int32_t count) {
    const int32_t available = std::max(0, std::min(count, int32_t(Line->Length()) - CharIndex));
    std::string out;
    out.reserve(size_t(available));
    for (int32_t i = 0; i < available; ++i) {
        const char c = Line->CharAt(uint32_t(CharIndex + i));
        if (uint8_t(c) > 3) out += c;
    }
    CharIndex += available;
    return Put(out);
}

// ---- lines

void TRtRTFWriter::AppendLineLayout(std::string& out) const {
    if (!Text->Header().HasStoreOption(soWordwrapInformation)) return;
    const int32_t resolution = std::max(1, Text->ScreenResolution);
    const auto twips = int32_t(std::lround(double(Line->height) * 1440.0 / resolution));
    // A negative height ends the paragraph's last line.
    AppendWord(out, "\\wplin", Line->next ? twips : -twips);
    out += ' ';
}

int32_t TRtRTFWriter::BeginLinePiece() {
    // Written where the line starts, so that the reader marks that line.
    if (!Text->Header().HasStoreOption(soPagebreakInformation) || !(Line->flags & lfPageStart)) return 0;
    std::string out;
    CloseRawCode(out);
    out += "\\wpnpage ";
    return Put(out);
}

// ---- paragraphs and cells

void TRtRTFWriter::AppendEngineParagraphWords(std::string& out) const {
    if (Par->Has(pfContentsEntry)) out += "\\toc1";
    if (Par->outlineLevel) AppendWord(out, "\\wplevel", Par->outlineLevel);
    if (Par->parId) AppendWord(out, "\\wpparid", Par->parId);
    if (Par->Has(pfHidden)) out += "\\wpparhide";
    if (Par->Has(pfNoWrap)) out += "\\wpparnowwrap";
    if (Par->Has(pfNoParLines)) out += "\\wpnoparlines";
    if (Par->Has(pfProtected)) out += "\\wpparprot";
}

void TRtRTFWriter::AppendCellFormat(std::string& out) const {
    if (Par->extra && Par->extra->cellValue != 0) AppendWord(out, "\\wpcellfrm", Par->extra->cellValue);
}

// ---- embedded objects

bool TRtRTFWriter::WritesEngineForm(const TRtObject& object, bool& withPicture) const {
    withPicture = false;
    if (dynamic_cast<const TRtTagField*>(&object)) return true;
    if (dynamic_cast<const TRtObjectField*>(&object)) return false;
    if (!dynamic_cast<const TRtOImageObject*>(&object)) return true;
    // A picture always has its RTF form, which other programs read.
    withPicture = true;
    return object.WriteRTFMode == wobBoth;
}

int32_t TRtRTFWriter::WriteEngineObject(TRtObject& object, const TTextObj& reference) {
    TMemoryStream data;
    // The object is written with the size of its place in the text.
    const int32_t width = object.WidthTwips;
    const int32_t height = object.HeightTwips;
    object.WidthTwips = reference.width;
    object.HeightTwips = reference.height;
    try {
        object.WriteToStream(data);
    } catch (...) {
        object.WidthTwips = width;
        object.HeightTwips = height;
        return 0;  // an object that cannot be written leaves no trace
    }
    object.WidthTwips = width;
    object.HeightTwips = height;
    std::string out = "{\\*\\scriben";
    if (reference.kind == tokParRelative || reference.kind == tokPageRelative) {
        out += reference.kind == tokParRelative ? "\\ppar" : "\\ppag";
        AppendWord(out, "\\relx", reference.x);
        AppendWord(out, "\\rely", reference.y);
        if (reference.kind == tokParRelative) AppendWord(out, "\\picwrap", reference.wrap);
    }
    // Always in hex: raw bytes after "\\bin" (braces, NUL) would break
    // readers that take RTF as text, the label drawer's among them.
    out += '{';
    AppendHexData(out, data.Bytes());
    out += "}}";
    return Put(out);
}
