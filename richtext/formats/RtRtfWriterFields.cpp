// TRtRTFWriter: fields, headers and footers.
#include "richtext/formats/RtRtfWriter.h"

#include "foundation/Codepage1252.h"

#include <cctype>
#include "richtext/model/RtObjReferenceList.h"
#include "foundation/Stream.h"
#include "richtext/model/PropertyCopy.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFExtraData.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

namespace {

bool HasRange(TRtRTFText& text, uint8_t range) {
    for (const auto& item : text.HeaderFooters().Items()) {
        if (item->Range == range && !item->IsEmpty()) return true;
    }
    return false;
}

// The group word of a header or footer text, or null when its range cannot
// be written (odd and even pages beside the special ranges).
const char* HeaderFooterWord(const TRtSpecialTextProperty& item, bool special) {
    const bool footer = item.Kind == rtIsFooter;
    switch (item.Range) {
    case rtraOnAllPages: return footer ? "\\footer" : "\\header";
    case rtraOnFirstPage: return footer ? "\\footerf" : "\\headerf";
    case rtraOnOddPages: return special ? nullptr : footer ? "\\footerr" : "\\headerr";
    case rtraOnEvenPages: return special ? nullptr : footer ? "\\footerl" : "\\headerl";
    case rtraOnLastPage: return footer ? "\\footerr" : "\\headerr";
    case rtraNotOnFirstAndLastPages: return footer ? "\\footerl" : "\\headerl";
    default: return nullptr;
    }
}

// Numbering kinds as words.
const char* NumberingWord(TRtNumberStyle style) {
    switch (style) {
    case rt_bullet: return "\\pnlvlblt";
    case rt_lg_a: return "\\pnucltr";
    case rt_a: return "\\pnlcltr";
    case rt_lg_i: return "\\pnucrm";
    case rt_i: return "\\pnlcrm";
    default: return "\\pndec";
    }
}

}  // namespace

namespace {

// The picture words by file extension.
const char* PictureWord(const std::string& extension) {
    static constexpr std::pair<const char*, const char*> kWords[] = {
        {".PNG", "\\pngblip"}, {".JPG", "\\jpegblip"}, {".JPEG", "\\jpegblip"},
        {".EMF", "\\emfblip"}, {".WMF", "\\wmetafile8"}, {".BMP", "\\dibitmap0"},
    };
    for (const auto& [ext, word] : kWords) {
        if (SameTextAscii(extension, ext)) return word;
    }
    return nullptr;
}

// Twips as pixels at 96 per inch, for readers that look at the picture's own size.
constexpr int32_t kTwipsPerPixel = 15;

}  // namespace

void TRtRTFWriter::AppendPicture(std::string& out, TRtOImageObject& picture, const TTextObj& reference) const {
    const char* word = PictureWord(picture.GetFileExt());
    if (!word) return;
    TMemoryStream data;
    picture.SaveData(data);
    if (data.Bytes().empty()) return;
    out += "{\\pict";
    out += word;
    AppendWord(out, "\\picw", reference.width / kTwipsPerPixel);
    AppendWord(out, "\\pich", reference.height / kTwipsPerPixel);
    AppendWord(out, "\\picwgoal", reference.width);
    AppendWord(out, "\\pichgoal", reference.height);
    AppendHexData(out, data.Bytes());
    out += '}';
}

int32_t TRtRTFWriter::WriteObject(char, int32_t, TTextObj* reference) {
    bool withPicture = false;
    if (auto* object = reference ? dynamic_cast<TRtObject*>(reference->object) : nullptr;
        object && WritesEngineForm(*object, withPicture)) {
        const int32_t result = WriteEngineObject(*object, *reference);
        if (result != 0 || !withPicture) return result;
    }
    if (auto* picture = reference ? dynamic_cast<TRtOImageObject*>(reference->object) : nullptr) {
        std::string out;
        AppendPicture(out, *picture, *reference);
        return Put(out);
    }
    auto* field = reference ? dynamic_cast<TRtObjectField*>(reference->object) : nullptr;
    if (!field || dynamic_cast<TRtTagField*>(field) || field->FieldName.empty()) return 0;
    std::string out = "{\\field{\\*\\fldinst{";
    AppendEscapedName(out, field->FieldName);
    // The reader takes the rest of the instruction as the mask.
    if (!field->FieldMask.empty()) {
        out += ' ';
        AppendEscapedName(out, field->FieldMask);
    }
    out += "}}{\\*\\fldrslt{";
    AppendEscapedName(out, field->FieldName);
    out += "}}}";
    return Put(out);
}

int32_t TRtRTFWriter::WriteBookmark(char code, int32_t, TTextObj* reference) {
    if (!reference || reference->subKind != tosBookmark || reference->name.empty()) return 0;
    std::string out = code == kCodeOpenChar ? "{\\*\\bkmkstart " : "{\\*\\bkmkend ";
    AppendEscapedName(out, reference->name);
    out += '}';
    return Put(out);
}

int32_t TRtRTFWriter::WriteBody() {
    if (Range.IsWholeText() && !Text->Header().HasStoreOption(soNoHeaderText)) {
        if (const int32_t result = WriteHeadersAndFooters(); result != 0) return result;
    }
    return TRtTextWriter::WriteBody();
}

int32_t TRtRTFWriter::WriteHeadersAndFooters() {
    TRtRTFText& t = *Text;
    // The chains are swapped in for writing; not while one is being edited.
    if (t.Locked || t.EditedKind != 0) return 0;
    const bool special = HasRange(t, rtraOnLastPage) || HasRange(t, rtraNotOnFirstAndLastPages);
    const bool oddEven = HasRange(t, rtraOnOddPages) || HasRange(t, rtraOnEvenPages);
    std::string out = "\\endnhere\\sectdefaultcl";
    if (special) out += "\\wpspecialhf";
    if (HasRange(t, rtraOnFirstPage)) out += "\\titlepg";
    if (special || oddEven) out += "\\facingp";
    out += "\r\n";
    if (const int32_t result = Put(out); result != 0) return result;
    for (const auto& item : t.HeaderFooters().Items()) {
        const char* word = HeaderFooterWord(*item, special);
        if (!word || item->IsEmpty()) continue;
        if (const int32_t result = WriteHeaderFooter(*item, word); result != 0) return result;
    }
    return 0;
}

int32_t TRtRTFWriter::WriteHeaderFooter(TRtSpecialTextProperty& item, const char* word) {
    if (const int32_t result = Put(std::string("{") + word + ' '); result != 0) return result;
    item.SetLocked(1);
    int32_t result = 0;
    const TParagraph* last = nullptr;
    try {
        result = TRtTextWriter::WriteBody();
        last = Text->GetLastParagraph();
    } catch (...) {
        item.SetLocked(0);
        throw;
    }
    item.SetLocked(0);
    // Every paragraph ends with "\par", the last one too (a table ends with its row).
    std::string close(size_t(std::max(0, openGroups_)), '}');
    openGroups_ = 0;
    rowOpen_ = false;
    writtenTableId_ = 0;
    if (result == 0 && last && !last->IsCell()) close = "\\par" + close;
    if (result == 0) result = Put(close + "}\r\n");
    return result;
}

void TRtRTFWriter::AppendNumbering(std::string& out) const {
    if (Par->numberStyle == 0 || AppendListReference(out)) return;
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(*Par);
    // A group not in the list table is not written; a plain list style is.
    if (!style || style->Group != 0) return;
    out += "{\\*\\pn";
    if (Par->numberLevel > 0) AppendWord(out, "\\pnlvl", Par->numberLevel);
    out += NumberingWord(style->Style);
    if (Par->numberStart > 1) AppendWord(out, "\\pnstart", Par->numberStart);
    if (const int32_t font = FontNumberOf(style->Font); font >= 0) AppendWord(out, "\\pnf", font);
    if (style->Size > 0) AppendWord(out, "\\pnfs", style->Size * 2);
    if (style->UsePrev) out += "\\pnprev";
    AppendWord(out, "\\pnhang\\pnindent", style->Indent);
    out += "{\\pntxtb ";
    AppendEscapedName(out, style->TextB);
    out += "}{\\pntxta ";
    AppendEscapedName(out, style->TextA);
    out += "}}";
}

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
}

// The user-property type word of an extra-data sub-type; none for the
// default, so that it reads back as the default.
int32_t PropertyType(TRtRTFExtraSubType type) {
    switch (type) {
    case rtxString: return 30;
    case rtxNumber: return 3;
    case rtxBoolean: return 11;
    case rtxDate: return 64;
    default: return 0;
    }
}

// The information names the reader knows by a word of the table; the others
// are written as ignorable words.
bool IsInfoWord(const std::string& name) {
    for (size_t i = 0; i < 6; ++i) {
        if (SameTextAscii(name, kDocInfoKeys[i])) return true;
    }
    return false;
}

}  // namespace

void TRtRTFWriter::AppendInfo(std::string& out) const {
    if (Text->Header().HasStoreOption(soNoRTFVariables)) return;
    const TRtRTFExtraDataCollection& data = Text->ExtraData();
    std::string info;
    std::string properties;
    for (int32_t i = 0; i < data.Count(); ++i) {
        const TRtRTFExtraDataItem& item = *data.GetItem(i);
        if (!(item.Options & rtxSaveToRTF) || item.Mode != 0 || item.Name.empty()) continue;
        if (item.IsReservedName()) {
            if (item.SubType != rtxDefault || item.Text().empty()) continue;
            info += IsInfoWord(item.Name) ? "{\\" : "{\\*\\";
            info += LowerAscii(item.Name);
            info += ' ';
            AppendEscapedName(info, item.Text());
            info += "}\r\n";
        } else {
            properties += "{\\propname ";
            AppendEscapedName(properties, item.Name);
            properties += '}';
            if (const int32_t type = PropertyType(item.SubType)) AppendWord(properties, "\\proptype", type);
            properties += "{\\staticval ";
            AppendEscapedName(properties, item.Text());
            properties += "}\r\n";
        }
    }
    if (!info.empty()) out += "{\\info" + info + "}";
    if (!properties.empty()) out += "{\\*\\userprops " + properties + "}";
}
