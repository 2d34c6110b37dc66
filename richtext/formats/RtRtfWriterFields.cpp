// TRtRTFWriter: fields, headers and footers.
#include "richtext/formats/RtRtfWriter.h"
#include "richtext/formats/RtFieldResult.h"
#include "richtext/formats/RtRtfReader.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cctype>
#include <type_traits>
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtObjReferenceList.h"
#include "foundation/Stream.h"
#include "platform/gdi/WmfPlaceableHeader.h"
#include "richtext/model/PropertyCopy.h"
#include "richtext/model/RtOImageObject.h"
#include "richtext/model/RtObject.h"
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

// The last page, or all pages but the first and last, have a header or footer
// text: these take the words of odd and even pages.
bool HasSpecialRanges(TRtRTFText& text) {
    return HasRange(text, rtraOnLastPage) || HasRange(text, rtraNotOnFirstAndLastPages);
}

// The group word of a header or footer text, or null when its range cannot
// be written (odd and even pages beside the special ranges).
const char* RangeWord(const TRtSpecialTextProperty& item, bool special) {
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

// A word of a field instruction stands between quotation marks where
// reading would trim its ends, or, unless it is the instruction's rest, where
// it holds a blank, so that the reader takes the same word back.
template <typename Text>
bool QuotedFieldWord(const Text& word, bool rest) {
    const auto blank = [](auto c) { return std::make_unsigned_t<decltype(c)>(c) <= ' '; };
    const bool trimmed = !word.empty() && (blank(word.front()) || blank(word.back()));
    return word.find('"') == Text::npos && (trimmed || (!rest && word.find(' ') != Text::npos));
}

// A word in the bytes of the font in force. In a font of the default
// character set its letters beyond ASCII go by their codes, as the text's
// do: escaped bytes that spell a letter in UTF-8 would be read as that letter.
void AppendFieldWord(std::string& out, const std::string& word, uint8_t charset, bool rest = false,
                     bool quote = false) {
    const bool quoted = quote || QuotedFieldWord(word, rest);
    if (quoted) out += '"';
    if (charset == gdi::DEFAULT_CHARSET) {
        TRtRTFWriter::AppendCharsetText(out, word, charset);
    } else {
        TRtRTFWriter::AppendEscapedName(out, word);
    }
    if (quoted) out += '"';
}

// An equation that other readers take as a ruby (letters with a phonetic
// guide over them), whose base they show from its instruction: a result
// would show it twice.
bool IsRuby(const TRtObjectField& field) {
    if (!SameTextAscii(field.FieldName, "EQ")) return false;
    bool ruby = false;
    RtEquationText(u"EQ " + (field.MaskWide.empty() ? CharsetToWide(field.FieldMask, 0) : field.MaskWide), &ruby);
    return ruby;
}

// A word of letters, which the reader takes by their codes whatever font is in force.
void AppendFieldLetters(std::string& out, std::u16string_view word, bool rest = false) {
    const bool quoted = QuotedFieldWord(word, rest);
    if (quoted) out += '"';
    TRtRTFWriter::AppendCodedLetters(out, word);
    if (quoted) out += '"';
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

constexpr size_t kHexPerLine = 128;

}  // namespace

void TRtRTFWriter::AppendPlacement(std::string& out, const TTextObj& reference) {
    if (reference.kind != tokParRelative && reference.kind != tokPageRelative) return;
    out += reference.kind == tokParRelative ? "\\ppar" : "\\ppag";
    AppendWord(out, "\\relx", reference.x);
    AppendWord(out, "\\rely", reference.y);
    if (reference.kind == tokParRelative) AppendWord(out, "\\picwrap", reference.wrap);
}

void TRtRTFWriter::AppendPicture(std::string& out, TRtOImageObject& picture, const TTextObj& reference) const {
    const char* word = PictureWord(picture.GetFileExt());
    if (!word) return;
    TMemoryStream data;
    picture.SaveData(data);
    if (data.Bytes().empty() && !picture.StreamName.empty() && !picture.Loaded) {
        // A linked picture keeps its file's name and its size.
        out += "{\\pict{\\*\\picfile ";
        AppendEscapedName(out, picture.StreamName);
        AppendWord(out, "}\\picwgoal", reference.width);
        AppendWord(out, "\\pichgoal", reference.height);
        out += '}';
        return;
    }
    if (data.Bytes().empty()) return;
    if (SameTextAscii(picture.GetFileExt(), ".BMP")) {
        AppendBitmapPicture(out, data.Bytes(), reference);
        return;
    }
    std::vector<uint8_t> bytes = data.Bytes();
    // RTF takes a metafile without its placeable header (a WMF file has one).
    if (SameTextAscii(picture.GetFileExt(), ".WMF") && gdi::wmf::StartsWithPlaceableHeader(bytes)) {
        bytes.erase(bytes.begin(), bytes.begin() + gdi::wmf::kPlaceableHeaderSize);
    }
    AppendPictureGroup(out, word, reference.width / kTwipsPerPixel, reference.height / kTwipsPerPixel, reference,
                       bytes);
}

void TRtRTFWriter::AppendPictureGroup(std::string& out, const char* word, int32_t widthPx, int32_t heightPx,
                                      const TTextObj& reference, const std::vector<uint8_t>& bytes) const {
    out += "{\\pict";
    AppendPlacement(out, reference);
    out += word;
    AppendWord(out, "\\picw", widthPx);
    AppendWord(out, "\\pich", heightPx);
    AppendWord(out, "\\picwgoal", reference.width);
    AppendWord(out, "\\pichgoal", reference.height);
    AppendObjectData(out, bytes);
    out += '}';
}

void TRtRTFWriter::AppendObjectData(std::string& out, const std::vector<uint8_t>& bytes) const {
    if (!BinaryObjects) {
        AppendHexData(out, bytes);
        return;
    }
    AppendWord(out, "\\bin", int32_t(bytes.size()));
    out += ' ';
    out.append(bytes.begin(), bytes.end());
}

void TRtRTFWriter::AppendHexData(std::string& out, const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / kHexPerLine * 2 + 8);
    size_t column = kHexPerLine;
    for (const uint8_t byte : bytes) {
        if (column == kHexPerLine) {
            out += "\r\n";
            column = 0;
        }
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
        column += 2;
    }
}

int32_t TRtRTFWriter::WriteEngineObject(TTextObj& reference) {
    auto* object = dynamic_cast<TRtObject*>(reference.object);
    if (!object) return 0;
    // The object goes out at the size of its reference.
    object->WidthTwips = reference.width;
    object->HeightTwips = reference.height;
    TMemoryStream data;
    try {
        object->WriteToStream(data);
    } catch (const std::exception&) {
        return 0;  // an object that cannot store itself is left out
    }
    std::string out = "{\\*\\scriben";
    AppendPlacement(out, reference);
    out += '{';
    AppendObjectData(out, data.Bytes());
    out += "}}";
    return PutContent(out);
}

void TRtRTFWriter::CloseFields(std::string& out, const TAttr& attr) {
    // RTF code ends before every run start, whose words would be code else.
    if (rawOpen_) {
        out += "\\wprtf0";
        rawOpen_ = false;
        runWritten_ = false;
    }
    // A merge field in a link's result ends with the link, whose group holds it.
    const bool linkEnds = linkOpen_ && !attr.Has(afsHyperLink);
    if (mergeOpen_ && (!attr.Has(afsAutomatic) || attr.Has(afsIsInsertpoint) || linkEnds)) {
        out += '}';
        mergeOpen_ = false;
        runWritten_ = false;
    }
    if (linkEnds) {
        out += "}}}";
        linkOpen_ = false;
        runWritten_ = false;
        skipLinkTarget_ = attr.Has(afsHidden);
    }
}

void TRtRTFWriter::CloseAllFields(std::string& out) {
    // A merge field in the run group ends before it (a link holding both after it).
    if (mergeInRunGroup_ && mergeOpen_) {
        out += '}';
        mergeOpen_ = false;
    }
    CloseRunGroup(out);
    CloseFields(out, TAttr{});
    skipLinkTarget_ = false;
}

namespace {

// The letters of a link field's instruction: a place in the text (a
// bookmark) is named by "\\l", as word processors write it.
std::u16string LinkInstruction(std::u16string_view target) {
    const bool place = target.front() == u'#' && target.size() > 1;
    return (place ? u" HYPERLINK \\l \"" : u" HYPERLINK \"") + std::u16string(target.substr(place ? 1 : 0)) + u'"';
}

}  // namespace

std::u16string TRtRTFWriter::LinkFieldTarget(const TAttr& attr) const {
    if (!attr.Has(afsHyperLink) || linkOpen_ || !Text->Header().HasStoreOption(soWordHyperLinkFormat)) return {};
    std::u16string target = HyperlinkTarget();
    // A target with a quotation mark cannot stand between the instruction's
    // quotation marks, and one of a backslash and a letter reads as a switch:
    // the link stays "\uldb" text with its hidden target. So does one whose
    // instruction the reader would cut (hidden text has no limit).
    if (target.find(u'"') != std::u16string::npos || (target.size() == 2 && target[0] == u'\\')) return {};
    if (!target.empty() && LinkInstruction(target).size() > TRtRtfReader::kMaxInstruction) return {};
    return target;
}

bool TRtRTFWriter::OpenLinkField(std::string& out, const TAttr& attr) {
    const std::u16string target = LinkFieldTarget(attr);
    if (target.empty()) return false;
    out += "{\\field{\\*\\fldinst {";
    AppendCodedLetters(out, LinkInstruction(target));
    out += "}}{\\fldrslt{";
    linkOpen_ = true;
    return true;
}

void TRtRTFWriter::OpenMergeField(std::string& out, const TAttr& attr) {
    if (!attr.Has(afsIsInsertpoint)) return;
    const TRtInsertpointItem* point = Text->Insertpoints().FindItem(attr.reference);
    if (!point) return;
    if (point->name.empty()) {
        // Without a name: a number of its own in the order of first use (a
        // reader gives it an id of its own), and its character after it.
        const auto number = unnamedPoints_.try_emplace(point->id, int32_t(unnamedPoints_.size()) + 1).first->second;
        AppendWord(out, "\\inspnt", number);
        out += ' ';
        return;
    }
    // The insert point's character is the field's result, its automatic text after it.
    out += "{\\field{\\*\\fldinst{MERGEFIELD ";
    AppendFieldLetters(out, MarkedAnsiToWide(point->name));
    out += " }}";
    mergeOpen_ = true;
}

std::u16string TRtRTFWriter::HyperlinkTarget() const {
    // The letters of the hidden characters, each in the code page of its font
    // (a symbol font's bytes as ANSI letters, as the reader puts them there).
    std::u16string letters;
    std::string bytes;
    uint8_t charset = 0;
    const auto take = [&] { letters += CharsetToWide(std::exchange(bytes, {}), charset); };
    for (const TLine* line = Line; line; line = line->next) {
        for (int32_t i = line == Line ? CharIndex : 0; i < int32_t(line->Length()); ++i) {
            const TAttr a = Text->GetAttr(line, i);
            if (a.Has(afsHyperLink) && letters.empty() && bytes.empty()) continue;
            const char ch = line->CharAt(uint32_t(i));
            if (!IsLinkTargetChar(ch, a)) {
                take();
                return letters;
            }
            // Control characters are no part of a target; a reader drops them.
            if (uint8_t(ch) < 32) continue;
            const int32_t own = Text->Header().Fonts[a.font].charset;
            const uint8_t set = own == gdi::SYMBOL_CHARSET || own < 0 ? uint8_t(gdi::ANSI_CHARSET) : uint8_t(own);
            if (set != charset) take();
            charset = set;
            bytes += ch;
        }
    }
    take();
    return letters;
}

int32_t TRtRTFWriter::WritePageReference(TTextObj& reference) {
    std::string page;
    Text->GetReferenceText(&reference, Par, page, kObjectChar, CharIndex - 1, Line);
    std::string out = "{\\field{\\*\\fldinst{PAGEREF ";
    AppendFieldWord(out, reference.name, RunCharset());
    out += " \\\\h}{\\*\\wpfldfrm{";
    AppendEscapedName(out, reference.extra);
    // An empty result as other programs write it (WriteObject).
    if (page.empty() && reference.emptyResult) {
        out += "}}}{\\fldrslt }}";
        return PutContent(out);
    }
    out += "}}}{\\fldrslt{";
    AppendEscapedName(out, page);
    out += "}}}";
    return PutContent(out);
}

namespace {

// The fields whose result other readers compute as a date or a time.
bool IsDateField(const std::string& name) {
    constexpr std::string_view kDateFields[] = {"DATE", "TIME", "CREATEDATE", "SAVEDATE", "PRINTDATE"};
    return std::any_of(std::begin(kDateFields), std::end(kDateFields),
                       [&name](std::string_view date) { return SameTextAscii(name, date); });
}

}  // namespace

int32_t TRtRTFWriter::DateFieldLanguage() const {
    for (const TLine* line = Par->firstLine; line; line = line->next) {
        for (uint32_t i = 0; i < line->Length(); ++i) {
            const TAttr a = Text->GetAttr(line, int32_t(i));
            if (!a.Has(afsIsObject)) continue;
            const TTextObj* reference = Text->ObjRefs().GetItem(a.reference);
            const auto* field = reference ? dynamic_cast<const TRtObjectField*>(reference->object) : nullptr;
            if (field && (field->Locked || IsDateField(field->FieldName)) && field->Language) return field->Language;
        }
    }
    return 0;
}

int32_t TRtRTFWriter::WriteObject(char, int32_t, TTextObj* reference) {
    if (reference && reference->kind == tokTextCode && reference->subKind == tosPageRef) {
        return WritePageReference(*reference);
    }
    if (auto* picture = reference ? dynamic_cast<TRtOImageObject*>(reference->object) : nullptr) {
        std::string out;
        // An empty ignorable group keeps it from passing for an object's own picture.
        if (engineObjectEnd_ >= 0 && Output->Position() == engineObjectEnd_) out = "{\\*\\wpobjsep}";
        AppendPicture(out, *picture, *reference);
        return PutContent(out);
    }
    auto* field = reference ? dynamic_cast<TRtObjectField*>(reference->object) : nullptr;
    // Tag fields and objects of other kinds go out as embedded objects.
    if (!field || dynamic_cast<TRtTagField*>(field) || field->FieldName.empty()) {
        return reference ? WriteEmbeddedObject(*reference) : 0;
    }
    // A locked field keeps its result for other readers too.
    std::string out = field->Locked ? "{\\field\\fldlock" : "{\\field";
    // The field's own language, which this reader takes where the field begins.
    if (field->Language) AppendWord(out, "\\lang", field->Language);
    out += "{\\*\\fldinst{";
    // The result is what the field shows there (a result read from another
    // program, a date, a page number), for readers that do not compute it
    // (not marked ignorable: they would compute it, or show nothing); a
    // field without a result has none (others would show its stand-in as text).
    const std::string shown = FieldShownText(*field);
    const bool resultless = shown.empty() || field->ShowsNoResult(shown);
    // A name that spells an instruction the reader takes apart stays a name
    // between quotation marks, but for a merge field or a link that shows no
    // result, which the reader takes apart into this field again.
    const std::string& name = field->FieldName;
    const bool readApart = resultless && TRtRtfReader::KeptApartWithoutResult(name);
    const uint8_t charset = RunCharset();
    AppendFieldWord(out, name, charset, false,
                    name.find('"') == std::string::npos && TRtRtfReader::NameReadAsInstruction(name) && !readApart);
    // The reader takes the rest of the instruction as the mask.
    if (!field->MaskWide.empty()) {
        out += ' ';
        AppendFieldLetters(out, field->MaskWide, true);
    } else if (!field->FieldMask.empty()) {
        out += ' ';
        AppendFieldWord(out, field->FieldMask, charset, true);
    }
    AppendFormData(out, field->Form);
    // An empty result is written as other programs write it: a result group
    // that holds nothing; our form of a field without one holds an empty group.
    if (field->EmptyResult && shown.empty()) {
        out += "}}{\\fldrslt }}";
        return PutContent(out);
    }
    out += "}}{\\fldrslt{";
    // Other readers draw a check box of their own and show a ruby's base from its instruction: a result
    // would show beside it.
    if (SameTextAscii(field->FieldName, "FORMCHECKBOX") || IsRuby(*field)) {
    } else if (field->ShowsNoResult(shown)) {
    } else if (field->ShowsWideResult(shown)) {
        AppendLetters(out, field->ResultWide, charset);
    } else {
        AppendCharsetText(out, shown, charset);
    }
    out += "}}}";
    return PutContent(out);
}

void TRtRTFWriter::AppendFormData(std::string& out, const TRtFormData& form) {
    if (form.Empty()) return;
    out += " {\\*\\formfield{";
    for (const TRtFormData::TWord& word : form.words) {
        if (word.hasValue) {
            AppendWord(out, "\\" + word.name, word.value);
        } else {
            out += "\\" + word.name;
        }
    }
    for (const TRtFormData::TText& text : form.texts) {
        out += "{\\*\\" + text.name + ' ';
        AppendCodedLetters(out, text.letters);
        out += '}';
    }
    out += "}}";
}

int32_t TRtRTFWriter::WriteFootnote(int32_t id) {
    const TRtFootnoteItem* note = Text->Footnotes().FindItem(id);
    // An automatic number is written as such; other readers number it.
    std::string anchor = "\\chftn";
    if (!note || note->kind != kFootnoteAutoNumber) {
        anchor.clear();
        AppendEscapedName(anchor, std::string(1, Line->CharAt(uint32_t(CharIndex - 1))));
    }
    // The style and language words are for other readers. A lowered anchor
    // stays lowered: raised as well, it would read back raised alone.
    // The group is not marked ignorable: readers that skip such groups would
    // lose the note (pandoc, calibre).
    std::string out = std::string(RunAttr.Has(afsSub) ? "{\\cs16 " : "{\\cs16\\super ") + anchor + "{\\footnote";
    if (note && note->noteValue > 0) {
        AppendWord(out, "\\wpfnnr", note->noteValue);
        out += ' ';
    }
    // The text is in the code page of the anchor's font, in which it is read:
    // other readers take it in that font too.
    AppendWord(out, "\\pard\\plain\\s15\\widctlpar\\f", fontNumbers_[RunAttr.font]);
    out += "\\fs20\\lang1031{\\cs16\\super " + anchor + "}\r\n";
    if (note) {
        // Its paragraphs, parted by line breaks in the text it keeps.
        const std::u16string text = MarkedAnsiToWide(note->text);
        const uint8_t charset = RunCharset();
        for (size_t from = 0; from <= text.size();) {
            const size_t end = std::min(text.find(char16_t(kLineBreakChar), from), text.size());
            if (from > 0) out += "\\par ";
            AppendLetters(out, std::u16string_view(text).substr(from, end - from), charset);
            from = end + 1;
        }
    }
    out += "}}";
    const int32_t result = PutContent(out);
    runWritten_ = false;
    return result;
}

int32_t TRtRTFWriter::WriteBookmark(char code, int32_t, TTextObj* reference) {
    if (!reference || reference->subKind != tosBookmark || reference->name.empty()) return 0;
    std::string out;
    TakePendingRun(out);
    // Bookmarks still open at the end of the text close there, after RTF code
    // has ended, not inside it. A reader gives their ends the look in force:
    // the words of the last run as they are for text, without the code (with
    // those of right-to-left letters, which code leaves out).
    if (rawOpen_) {
        std::string words = RunWords(RunAttr, false);
        if (runGroupOpen_) {
            // The code's raised or lowered group ends with it: a reader takes the look after the code for a run
            // of its own, which goes in a group of its own.
            CloseRunGroup(out);
            pendingRun_ = std::move(words);
            pendingAttr_ = RunAttr;
            pendingAttr_.style &= ~afsIsRTFCode;
            pendingCode_ = false;
            TakePendingRun(out);
        } else {
            out += "\\wprtf0";
            rawOpen_ = false;
            runWritten_ = false;
            lastRun_ = std::move(words);
        }
    }
    // They end after the fields still open too, where a reader puts their
    // ends, in the look of the text without the field's marks.
    if (ClosingOpenReferences && (mergeOpen_ || linkOpen_)) {
        CloseAllFields(out);
        TAttr outside = RunAttr;
        outside.style &= ~(afsAutomatic | afsIsInsertpoint | afsHyperLink | afsSuper | afsSub);
        lastRun_ = RunWords(outside, false);
    }
    if (!runWritten_ && !lastRun_.empty()) {
        out += lastRun_ + ' ';
        runWritten_ = true;
    }
    out += code == kCodeOpenChar ? "{\\*\\bkmkstart " : "{\\*\\bkmkend ";
    AppendEscapedName(out, reference->name);
    out += '}';
    return Put(out);
}

bool TRtRTFWriter::WritesHeadersAndFooters() const {
    // The chains are swapped in for writing; not while one is being edited.
    return Range.IsWholeText() && !Text->Header().HasStoreOption(soNoHeaderText) && !Text->Locked &&
           Text->EditedKind == 0;
}

int32_t TRtRTFWriter::WriteBody() {
    if (WritesHeadersAndFooters()) {
        if (const int32_t result = WriteHeadersAndFooters(); result != 0) return result;
    }
    return TRtTextWriter::WriteBody();
}

const char* TRtRTFWriter::HeaderFooterWord(TRtRTFText& text, const TRtSpecialTextProperty& item) {
    return item.IsEmpty() ? nullptr : RangeWord(item, HasSpecialRanges(text));
}

std::vector<TRtSpecialTextProperty*> TRtRTFWriter::WrittenHeadersAndFooters() const {
    std::vector<TRtSpecialTextProperty*> written;
    if (!WritesHeadersAndFooters()) return written;
    for (const auto& item : Text->HeaderFooters().Items()) {
        if (HeaderFooterWord(*Text, *item)) written.push_back(item.get());
    }
    return written;
}

int32_t TRtRTFWriter::WriteHeadersAndFooters() {
    TRtRTFText& t = *Text;
    const bool special = HasSpecialRanges(t);
    const bool oddEven = HasRange(t, rtraOnOddPages) || HasRange(t, rtraOnEvenPages);
    std::string out = "\\endnhere\\sectdefaultcl";
    if (special) out += "\\wpspecialhf";
    if (HasRange(t, rtraOnFirstPage)) out += "\\titlepg";
    if (special || oddEven) out += "\\facingp";
    out += "\r\n";
    if (const int32_t result = Put(out); result != 0) return result;
    for (TRtSpecialTextProperty* item : WrittenHeadersAndFooters()) {
        if (const int32_t result = WriteHeaderFooter(*item, HeaderFooterWord(t, *item)); result != 0) {
            return result;
        }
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
    // Every paragraph ends with "\par", the last one too (a table ends with its row);
    // RTF code and fields still open end before it.
    std::string fields;
    EndRuns(fields);
    CloseAllFields(fields);
    std::string close(size_t(std::max(0, openGroups_)), '}');
    openGroups_ = 0;
    rowOpen_ = false;
    writtenTableId_ = 0;
    if (result == 0 && last && !last->IsCell()) close = "\\par" + close;
    if (result == 0) result = Put(fields + close + "}\r\n");
    return result;
}

namespace {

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

// Whether a name can be a control word: letters a to z of either case, at most 32.
bool IsWordName(const std::string& name) {
    return !name.empty() && name.size() <= 32 &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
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
    std::string variables;
    for (int32_t i = 0; i < data.Count(); ++i) {
        const TRtRTFExtraDataItem& item = *data.GetItem(i);
        if (!(item.Options & rtxSaveToRTF) || item.Mode != 0 || item.Name.empty()) continue;
        if (item.SubType == rtxDocVariable) {
            variables += "{\\*\\docvar {";
            AppendEscapedName(variables, item.Name);
            variables += "}{";
            AppendEscapedName(variables, item.Text());
            variables += "}}\r\n";
        } else if (item.IsReservedName()) {
            if (item.SubType != rtxDefault || item.Text().empty()) continue;
            info += IsInfoWord(item.Name) ? "{\\" : "{\\*\\";
            info += LowerAscii(item.Name);
            info += ' ';
            AppendEscapedName(info, item.Text());
            info += "}\r\n";
        } else if (item.SubType == rtxDefault && IsWordName(item.Name)) {
            // The value of an ignorable word of the information group, written as it was read.
            info += "{\\*\\" + item.Name + ' ';
            AppendEscapedName(info, item.Text());
            info += "}\r\n";
        } else {
            properties += "{\\propname ";
            AppendEscapedName(properties, item.Name);
            properties += '}';
            // A property without a type is text: LibreOffice opens no text with a property of no type.
            constexpr int32_t kText = 30;
            const int32_t type = PropertyType(item.SubType);
            AppendWord(properties, "\\proptype", type ? type : kText);
            properties += "{\\staticval ";
            AppendEscapedName(properties, item.Text());
            properties += "}\r\n";
        }
    }
    if (!info.empty()) out += "{\\info" + info + "}";
    if (!properties.empty()) out += "{\\*\\userprops " + properties + "}";
    out += variables;
}
