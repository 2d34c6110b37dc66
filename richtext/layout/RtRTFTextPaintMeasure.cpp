// TRtRTFTextPaint: measuring. Every character gets its width, ascent and
// height from the measuring table of its font; tables are kept in the text's
// block and reused least recently filled first. Embedded objects, anchors
// and codes are measured by their kind; hidden characters take no room.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "richtext/layout/RtCharMeasurer.h"
#include "richtext/model/CharacterAttr.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/ParPlace.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Entries of a measuring table beside widths, line height (257) and ascent (260).
constexpr int kCharsetEntry = 258;
constexpr int kResolutionEntry = 259;
constexpr int kFontSizeEntry = 261;
constexpr int kStyleEntry = 262;
constexpr int kStampEntry = 263;
constexpr int kInvalidEntry = 264;

// The style bits that do not change a font's measures.
constexpr uint32_t kMeasuredStyleMask = 0xCFF081FFu;


bool IsObjectCode(char ch) { return ch >= kObjectChar && ch <= kCodeCloseChar; }

// Gives the characters of a run measured as one the attribute measured for
// it. Letters that differ in the marks that are no look alone share a run
// (afsMarksOfNoLook), but each keeps its own marks: the style commands read
// the paragraph style's, an undo that put letters back must leave them as
// they were, the checker's marks are those of each word, and a soft hyphen's
// place is that of its letter (a pair's marks are set after measuring).
void SetRunFormat(TAttrTable& attrs, TLine* line, uint32_t from, uint32_t to, const TAttr& attr, uint32_t format) {
    constexpr uint32_t kOwn = afsMarksOfNoLook & ~(afsDBCSOne | afsDBCSTwo);
    const uint32_t marks = attr.style & kOwn;
    const auto ownMarks = [&](uint32_t i) { return attrs.Format(line->FormatAt(i)).style & kOwn; };
    uint32_t differing = from;
    while (differing < to && ownMarks(differing) == marks) ++differing;
    if (differing == to) {
        if (from == 0 && to >= line->Length()) {
            // The characters and the end entry (those after it are no part of the text).
            line->FillFormat(format);
        } else {
            for (uint32_t i = from; i < to; ++i) line->SetFormatAt(i, format);
        }
        return;
    }
    TAttr marked = attr;
    uint32_t markedFormat = format;
    for (uint32_t i = from; i < to; ++i) {
        const uint32_t own = ownMarks(i);
        if (own != (marked.style & kOwn)) {
            marked.style = (attr.style & ~kOwn) | own;
            markedFormat = own == marks ? format : attrs.Intern(marked);
        }
        line->SetFormatAt(i, markedFormat);
    }
    if (from == 0 && to >= line->Length()) line->SetFormatAt(line->Length(), format);
}

}  // namespace

// ---- tables

fonts::FontRequest TRtRTFTextPaint::FontRequestOf(const TAttr& attr) const {
    const TRtFontEntry& font = Header().Fonts[attr.font];
    fonts::FontRequest request;
    request.face = font.name.empty() ? std::string("Arial") : font.name;
    request.charSet = uint8_t(font.charset < 2 ? 1 : font.charset);
    const uint32_t style = ShownStyle(attr);
    request.bold = (style & afsBold) != 0;
    request.italic = (style & afsItalic) != 0;
    request.dpi = measurer_->ReferenceDpi();
    const int32_t size = attr.size == 0 ? RtEngine().DefaultFontSize : attr.size;
    int64_t pixels = int64_t(size) * request.dpi * FontSizePercent / (72 * 100);
    if (style & (afsSuper | afsSub | afsIsFootnote)) pixels = pixels * 2 / 3;
    request.pixelHeight = int32_t(std::clamp<int64_t>(pixels, 1, 1 << 20));
    return request;
}

void TRtRTFTextPaint::FillMeasureTable(TRtMeasureTable& table, const TAttr& attr) {
    const fonts::FontRequest request = FontRequestOf(attr);
    const int32_t reference = request.dpi;
    const int32_t size = attr.size == 0 ? RtEngine().DefaultFontSize : attr.size;
    std::array<int32_t, 256> widths{};
    fonts::FontTableMetrics metrics;
    measurer_->Measure(request, widths, metrics);
    const int32_t layout = std::max(1, Header().LayoutResX);
    const auto scale = [&](int64_t v) { return int32_t(v * layout / reference); };
    for (size_t i = 0; i < 256; ++i) table[i] = scale(widths[i]);
    table[256] = table[' '];
    table[kMeasureLineHeight] = scale(int64_t(metrics.height) + metrics.externalLeading);
    table[kMeasureBaseLine] = scale(int64_t(metrics.ascent) + metrics.externalLeading);
    if (ViewOptions & rtUseAbsoluteFontHeight) table[kMeasureLineHeight] = MulDiv(size, Header().LayoutResY, 72);
    if (request.italic) table['\''] = table['\''] * 5 / 4;
    // A double-byte code page's bytes 128 and 160 are no no-break space and
    // euro: they keep the widths of what they draw.
    if (!IsDoubleByteCharset(request.charSet)) {
        table[160] = table[' '];
        table[128] = table['C'];
    }
    if (OnMeasureChar) {
        bool ignore = true;
        double widthFactor = 1;
        double heightFactor = 1;
        OnMeasureChar(ignore, widthFactor, heightFactor, attr);
        if (!ignore) {
            table[kMeasureLineHeight] = Round(table[kMeasureLineHeight] * heightFactor);
            table[kMeasureBaseLine] = Round(table[kMeasureBaseLine] * heightFactor);
            if (widthFactor != 1) {
                for (size_t i = 0; i < 257; ++i) table[i] = Round(table[i] * widthFactor);
            }
        }
    }
    table[kCharsetEntry] = request.charSet;
}

void TRtRTFTextPaint::SelectCharFont(const TAttr* attr) {
    if (!canvas_) return;
    const TAttr& a = attr ? *attr : CurrentAttr;
    ++stamp_;
    const int32_t size = a.size == 0 ? RtEngine().DefaultFontSize : a.size;
    const int32_t fontSize = a.font | size << 8;
    // Keyed by the style the characters are shown in, so that a display
    // attribute forcing bold or superscript measures what is painted.
    const int32_t style = int32_t(ShownStyle(a) & kMeasuredStyleMask);
    const int32_t resolution = Header().LayoutResX;
    const auto matches = [&](const TRtMeasureTable& t) {
        return t[kInvalidEntry] == 0 && t[kFontSizeEntry] == fontSize && t[kStyleEntry] == style &&
               t[kResolutionEntry] == resolution;
    };
    std::vector<TRtMeasureTable>& tables = MeasureTables();
    if (MeasureCounterA > 0 && matches(MeasureTable())) return;
    const size_t inUse = size_t(std::clamp<int32_t>(MeasureCounterA, 0, int32_t(tables.size())));
    for (size_t i = 0; i < inUse; ++i) {
        if (matches(tables[i])) {
            SelectMeasureTable(i);
            return;
        }
    }
    size_t slot = 0;
    if (inUse < tables.size()) {
        slot = inUse;
        MeasureCounterA = int32_t(inUse + 1);
    } else {
        for (size_t i = 1; i < tables.size(); ++i) {
            if (uint32_t(tables[i][kStampEntry]) < uint32_t(tables[slot][kStampEntry])) slot = i;
        }
    }
    TRtMeasureTable& table = tables[slot];
    table.fill(0);
    table[kFontSizeEntry] = fontSize;
    table[kStyleEntry] = style;
    table[kResolutionEntry] = resolution;
    table[kStampEntry] = int32_t(stamp_);
    TAttr measured = a;
    measured.size = uint8_t(size);
    FillMeasureTable(table, measured);
    SelectMeasureTable(slot);
}

int32_t TRtRTFTextPaint::TextWidthFromTable(const TAttr& attr, const std::string& text) {
    SelectCharFont(&attr);
    const TRtMeasureTable& table = MeasureTable();
    int32_t width = 0;
    for (char ch : text) width += table[uint8_t(ch)];
    return width;
}

namespace {

// A letter's bytes and the charset that holds them, as typed letters are
// kept: the font's own or a variant's, a double-byte one for a Chinese,
// Japanese or Korean letter (the font's own first); "?" in the font's own
// for a letter none holds.
std::string HeldLetterBytes(char16_t letter, uint8_t own, uint8_t& charset) {
    uint8_t byte = '?';
    std::string bytes;
    if (CharsetHolding(letter, own, charset, byte)) return std::string(1, char(byte));
    charset = own;
    if (IsDoubleByteCharset(own) && UnicodeToDoubleByte(letter, own, bytes)) return bytes;
    if (DoubleByteSpelling(letter, charset, bytes)) return bytes;
    charset = own;
    return "?";
}

}  // namespace

// Letters of several scripts in a font: each run measured in the code page
// that holds its letters (the font's own first), as typed letters are kept.
int32_t TRtRTFTextPaint::LettersWidth(const TAttr& attr, std::u16string_view letters) {
    const int32_t fontCharset = Header().Fonts[attr.font].charset;
    const uint8_t own = uint8_t(fontCharset < 0 ? 0 : fontCharset);
    const int32_t layout = std::max(1, Header().LayoutResX);
    int64_t width = 0;
    fonts::FontRequest request = FontRequestOf(attr);
    std::string run;
    const auto measure = [&] {
        if (!run.empty()) width += int64_t(measurer_->TextWidth(request, run)) * layout / request.dpi;
        run.clear();
    };
    for (const char16_t letter : letters) {
        uint8_t charset = own;
        const std::string bytes = HeldLetterBytes(letter, own, charset);
        charset = charset < 2 ? 1 : charset;
        if (charset != request.charSet) {
            measure();
            request.charSet = charset;
        }
        run += bytes;
    }
    measure();
    return int32_t(std::min<int64_t>(width, INT32_MAX));
}

int32_t TRtRTFTextPaint::NumberWidth(const TAttr& attr, const TRtRTFNumberingStyle* style, const std::string& number) {
    if (NumberInItsOwnFont(style)) {
        fonts::FontRequest request = FontRequestOf(attr);
        request.face = style->Font;
        request.charSet = gdi::SYMBOL_CHARSET;
        if (NumberDrawnInItsOwnFont(style, fonts::ResolvedFace(request))) {
            const int32_t layout = std::max(1, Header().LayoutResX);
            return int32_t(std::min<int64_t>(int64_t(measurer_->TextWidth(request, number)) * layout / request.dpi, INT32_MAX));
        }
    }
    // The number's bytes where the text's font reads them as the letters shown
    // (digits, ASCII), else its letters each in a code page that holds it.
    const std::u16string letters = NumberLettersInTextFont(style, number);
    const int32_t charset = Header().Fonts[attr.font].charset;
    if (CharsetReadsAs(number, uint8_t(std::max(charset, 0)), letters)) return TextWidthFromTable(attr, number);
    return LettersWidth(attr, letters);
}

// ---- letters with combining marks

void TRtRTFTextPaint::MeasureClusters(TParagraph* par, int32_t from, int32_t to, bool alone) {
    if (!par || NoCanvas()) return;
    int32_t offset = std::max(from, 0);
    TLine* line = LocateInParagraph(par, offset);
    MeasureClusters({line, uint32_t(offset)}, int64_t(to) - std::max(from, 0), alone);
}

void TRtRTFTextPaint::MeasureClusters(TParPlace place, int64_t count, bool alone) {
    if (NoCanvas() || !place.line || !place.line->HasAttrs()) return;
    int64_t at = 0;
    const int64_t to = count;
    // Back to the letter that the first place stands in.
    while (place.Settle() && InsideCluster(place.line, int32_t(place.index))) {
        TParPlace back = place;
        if (!back.StepBack()) break;
        place = back;
        --at;
    }
    const int32_t layout = std::max(1, Header().LayoutResX);
    std::string bytes;
    std::vector<TParPlace> marks;
    // What the letters of the last format need: whether they are measured here, their font.
    uint32_t knownFormat = UINT32_MAX;
    bool measured = false;
    TAttr attr;
    fonts::FontRequest request;
    std::string fontKey;
    while (at < to && place.Settle() && place.line->HasAttrs()) {
        const TParPlace letter = place;
        const uint32_t format = letter.line->FormatAt(letter.index);
        const char ch = letter.Char();
        bytes.assign(1, ch);
        marks.clear();
        place.index++;
        ++at;
        // The marks that join it in its attribute, in this line or the next.
        for (char before = ch; uint8_t(before) >= 32 && place.Settle() && place.line->HasAttrs() &&
                               IsCombiningCharAt(place.line, place.index) && SameRunLook(format, place.line->FormatAt(place.index));) {
            before = place.Char();
            bytes.push_back(before);
            marks.push_back(place);
            place.index++;
            ++at;
        }
        if (format != knownFormat) {
            knownFormat = format;
            attr = Attrs().Format(format);
            const int32_t charset = Header().Fonts[attr.font].charset;
            // Letters shown as stars keep the stars' widths.
            measured = charset > 0 && HasCombiningBytes(uint8_t(charset)) && !(attr.style & HiddenStyleMask) &&
                       !(SubstituteDisplay && attr.textColor == 0);
            if (measured) {
                request = FontRequestOf(attr);
                fontKey = request.face + '\0' + char(request.charSet) + char(request.bold) + char(request.italic) +
                          std::to_string(request.pixelHeight) + '/' + std::to_string(request.dpi) + '\0';
            }
        }
        if (!measured || uint8_t(ch) < 32) continue;
        if (marks.empty()) {
            if (!alone) continue;
            SelectCharFont(&attr);
            letter.line->SetWidthAt(letter.index, ShownCharWidth(MeasureTable(), uint8_t(ch)));
            continue;
        }
        const int64_t width = int64_t(ClusterWidth(fontKey, request, bytes)) * layout / request.dpi;
        letter.line->SetWidthAt(letter.index, ClampToUint16(std::max<int64_t>(1, width - int64_t(marks.size()))));
        for (const TParPlace& mark : marks) mark.line->SetWidthAt(mark.index, 1);
    }
}

// Most letters with marks recur: each is asked of the measurer once per font.
int32_t TRtRTFTextPaint::ClusterWidth(const std::string& fontKey, const fonts::FontRequest& request,
                                      const std::string& bytes) {
    std::string key = fontKey + bytes;
    if (const auto it = clusterWidths_.find(key); it != clusterWidths_.end()) return it->second;
    if (clusterWidths_.size() >= 4096) clusterWidths_.clear();
    const int32_t width = measurer_->TextWidth(request, bytes);
    clusterWidths_.emplace(std::move(key), width);
    return width;
}

// ---- hidden styles and display attributes

void TRtRTFTextPaint::UpdateHiddenMask() {
    uint32_t mask = afsDelete;
    if (!(ViewOptions & rtShowInvisibleText)) {
        if (InsertPointAttr.Hidden()) mask |= afsIsInsertpoint;
        if (AutomaticTextAttr.Hidden()) mask |= afsAutomatic;
        if (HyperlinkTextAttr.Hidden()) mask |= afsHyperLink;
        if (ProtectedTextAttr.Hidden()) mask |= afsProtected;
        if (BookmarkTextAttr.Hidden()) mask |= afsBookmark;
        if (HiddenTextAttr.Hidden() && !(PaintModes & pmShowHiddenText)) mask |= afsHidden;
    }
    HiddenStyleMask = mask;
    ShowHiddenText = (PaintModes & pmShowHiddenText) != 0;
}

TCharacterAttr* TRtRTFTextPaint::GetSpecialAttr(const TAttr& attr) {
    TCharacterAttr* special = nullptr;
    if (attr.style & afsHidden) {
        special = &HiddenTextAttr;
    } else if (attr.style & afsIsInsertpoint) {
        special = &InsertPointAttr;
    } else if (attr.style & afsHyperLink) {
        special = &HyperlinkTextAttr;
    } else if (attr.style & afsAutomatic) {
        special = &AutomaticTextAttr;
    } else if (attr.style & afsProtected) {
        special = &ProtectedTextAttr;
    } else if (attr.style & afsBookmark) {
        special = &BookmarkTextAttr;
    } else if (paintingField_) {
        special = &FieldObjectTextAttr;
    }
    return special;
}

const TCharacterAttr* TRtRTFTextPaint::ShownSpecialAttr(const TAttr& attr) const {
    const TCharacterAttr* special = const_cast<TRtRTFTextPaint*>(this)->GetSpecialAttr(attr);
    return special && OnPrinter() && !special->AlsoUseForPrintout() ? nullptr : special;
}

namespace {
uint32_t ForceStyleBit(uint32_t style, TThreeState state, uint32_t bit) {
    if (state == tsTRUE) return style | bit;
    if (state == tsFALSE) return style & ~bit;
    return style;
}
}  // namespace

uint32_t TRtRTFTextPaint::ShownStyle(const TAttr& attr) const {
    const TCharacterAttr* special = ShownSpecialAttr(attr);
    if (!special) return attr.style;
    uint32_t style = ForceStyleBit(attr.style, special->Bold(), afsBold);
    style = ForceStyleBit(style, special->Italic(), afsItalic);
    style = ForceStyleBit(style, special->StrikeOut(), afsStrikeOut);
    style = ForceStyleBit(style, special->SuperScript(), afsSuper);
    style = ForceStyleBit(style, special->SubScript(), afsSub);
    if (style & afsSuper) style &= ~afsSub;
    return style;
}

bool TRtRTFTextPaint::SpecialBackground(const TAttr& attr, gdi::Color& color) const {
    const TCharacterAttr* special = ShownSpecialAttr(attr);
    if (!special) return false;
    if ((attr.style & afsHotStyle) && special->HotStyleIsActive() && special->UseHotBackgroundColor()) {
        color = special->HotBackgroundColor();
        return true;
    }
    if (!special->UseBackgroundColor()) return false;
    color = special->BackgroundColor();
    return true;
}

gdi::Color TRtRTFTextPaint::TextInk(uint8_t textColor) const {
    const uint8_t index = ExtendedColors ? textColor : uint8_t(textColor & 0x0F);
    const uint32_t rgb = Header().Colors[index].Rgb();
    return index == 0 && rgb == 0 ? RtEngine().DefaultTextColor : rgb;
}

void TRtRTFTextPaint::ApplyAttrToCanvas(const TAttr* attr) {
    if (!canvas_) return;
    const TAttr& a = attr ? *attr : CurrentAttr;
    TTextHeader& header = Header();
    header.Colors[ExtendedColors ? a.textColor : uint8_t(a.textColor & 0x0F)].inUse = 1;
    canvas_->SetTextColor(TextInk(a.textColor));
    const uint32_t style = ShownStyle(a);
    const TRtFontEntry& font = header.Fonts[a.font];
    gdi::LogFont logFont = canvas_->font();
    logFont.faceName = font.name.empty() ? std::string("Arial") : font.name;
    logFont.charSet = uint8_t(font.charset < 2 ? 1 : font.charset);
    logFont.weight = (style & afsBold) ? 700 : 400;
    logFont.italic = (style & afsItalic) != 0;
    logFont.strikeOut = (style & afsStrikeOut) != 0;
    const int32_t size = a.size == 0 ? RtEngine().DefaultFontSize : a.size;
    int64_t pixels = int64_t(size) * header.LayoutResY * FontSizePercent / (72 * 100);
    if (style & (afsSuper | afsSub | afsIsFootnote)) pixels = pixels * 2 / 3;
    logFont.height = -int32_t(std::clamp<int64_t>(pixels, 1, 1 << 20));
    canvas_->SetFont(logFont);
    ApplyRunLook(a);
}

// What the font does not draw itself: underlines, their colour and the hot
// text effect, with the colours of a special display attribute.
void TRtRTFTextPaint::ApplyRunLook(const TAttr& a) {
    runLook_ = {};
    runLook_.underline = (a.style & (afsUnderline | afsHyperLink)) != 0;
    const TCharacterAttr* special = ShownSpecialAttr(a);
    if (special) {
        const bool hot = (a.style & afsHotStyle) && special->HotStyleIsActive();
        const TThreeState underline = hot && special->HotUnderline() != tsIgnore ? special->HotUnderline()
                                                                                 : special->Underline();
        if (underline != tsIgnore) runLook_.underline = underline == tsTRUE;
        if (special->DoubleUnderline()) runLook_.underline = runLook_.doubleUnderline = true;
        if (hot && special->UseHotTextColor()) {
            canvas_->SetTextColor(special->HotTextColor());
        } else if (special->UseTextColor()) {
            canvas_->SetTextColor(special->TextColor());
        }
        if (hot) {
            runLook_.effect = special->HotEffect();
            runLook_.effectColor = special->HotEffectColor();
        }
        if (hot && special->UseHotUnderlineColor()) {
            runLook_.pen = special->HotUnderlineColor();
            runLook_.ownPen = true;
        } else if (special->UseUnderlineColor()) {
            runLook_.pen = special->UnderlineColor();
            runLook_.ownPen = true;
        }
    }
    runLook_.attr = a;
    runLook_.highlighted = SpecialBackground(a, runLook_.highlight);
    if (OnGetAttrColor && !OnPrinter() && (!special || special->UseOnGetAttrColorEvent())) AskAttrColor(a);
    if (!runLook_.ownPen) runLook_.pen = canvas_->TextColor();
}

// The host has the last word on a run's colours (a light text shown darker,
// say); the text keeps its own.
void TRtRTFTextPaint::AskAttrColor(const TAttr& a) {
    TRtAttrColorQuery query;
    query.attr = &a;
    query.style = a.style;
    query.color = canvas_->TextColor();
    query.underline = runLook_.underline;
    query.doubleUnderline = runLook_.doubleUnderline;
    query.background = runLook_.highlight;
    query.hasBackground = runLook_.highlighted;
    query.hot = (a.style & afsHotStyle) != 0;
    query.paragraph = paintPos_.par;
    query.line = paintPos_.line;
    query.index = paintPos_.index;
    OnGetAttrColor(query);
    canvas_->SetTextColor(query.color);
    runLook_.underline = query.underline || query.doubleUnderline;
    runLook_.doubleUnderline = query.doubleUnderline;
    runLook_.highlight = query.background;
    runLook_.highlighted = query.hasBackground;
}

// ---- measuring paragraphs

void TRtRTFTextPaint::MeasureObjectChar(TParagraph* par, TLine* line, uint32_t index, TAttr attr,
                                        int32_t& bookmarkDepth) {
    SelectCharFont(&attr);
    const TRtMeasureTable& table = MeasureTable();
    attr.height = ClampToUint16(table[kMeasureLineHeight]);
    attr.baseLine = ClampToUint16(table[kMeasureBaseLine]);
    attr.width = 0;
    const char code = line->CharAt(index);
    TTextObj* ref = ObjRefs().GetItem(attr.reference);
    if (!ref) {
        PutAttr(line, int32_t(index), attr);
        return;
    }
    const int32_t resX = Header().LayoutResX;
    const int32_t resY = Header().LayoutResY;
    if (ref->kind == tokParRelative || ref->kind == tokPageRelative) {
        attr.width = (ViewOptions & rtShowObjectAnchors) ? ClampToUint16(MulDiv(10, resX, 96)) : 1;
        par->flags |= pfHasObjects;
    } else if (ref->kind == tokTextCode) {
        if (ref->subKind == tosPageRef) {
            std::string text;
            GetReferenceText(ref, par, text, code, int32_t(index), line);
            attr.width = ClampToUint16(std::max<int32_t>(1, TextWidthFromTable(attr, text)));
            SelectCharFont(&attr);
        } else if (ref->subKind == tosBookmark) {
            if (code == kCodeOpenChar) ++bookmarkDepth;
            if (code == kCodeCloseChar) bookmarkDepth = std::max(0, bookmarkDepth - 1);
            par->flags |= pfBookmarkCodes;
            if (ViewOptions & rtShowBookmarkCodes) {
                attr.width = ClampToUint16(TextWidthFromTable(attr, ref->name) + MulDiv(14, resX, 96));
            }
        } else if (ViewOptions & rtShowEmbeddedCodes) {
            attr.width = ClampToUint16(TextWidthFromTable(attr, ref->name) + MulDiv(14, resX, 96));
        }
    } else if (ref->object) {
        auto* object = ref->object;
        auto* field = dynamic_cast<TRtObjectField*>(object);
        auto* rtObject = dynamic_cast<TRtObject*>(object);
        if (rtObject && rtObject->UsePageWidth()) {
            attr.width = ClampToUint16(TextAreaWidth());
        } else {
            attr.width = ClampToUint16(MulDiv(ref->width, resX, 1440));
        }
        attr.height = attr.baseLine = ClampToUint16(MulDiv(ref->height, resY, 1440));
        if (field) {
            std::string text;
            field->GetFieldText(true, text);
            const int32_t own = field->BoundsWidth;
            const int32_t width = own > 0                          ? MulDiv(own, resX, 1440)
                                  : field->ShowsWideResult(text) ? LettersWidth(attr, field->ResultWide)
                                                                 : TextWidthFromTable(attr, text);
            attr.width = ClampToUint16(width);
            if (field->BoundsHeight > 0) {
                attr.height = ClampToUint16(MulDiv(field->BoundsHeight, resY, 1440));
                const int32_t base = field->BoundsBaseLine > 0 ? field->BoundsBaseLine : field->BoundsHeight;
                attr.baseLine = ClampToUint16(MulDiv(base, resY, 1440));
            } else {
                SelectCharFont(&attr);
                attr.height = ClampToUint16(MeasureTable()[kMeasureLineHeight]);
                attr.baseLine = ClampToUint16(MeasureTable()[kMeasureBaseLine]);
            }
            par->flags |= pfHasFieldObjects | (field->PageDependent ? pfHasPageFields : 0);
        }
        ref->line = line;
        par->flags |= pfHasObjects;
    }
    PutAttr(line, int32_t(index), attr);
}

void TRtRTFTextPaint::MeasureRun(TLine* line, uint32_t from, uint32_t to, TAttr attr, int32_t& bookmarkDepth,
                                 TParagraph* par) {
    attr.style &= ~(afsDBCSOne | afsDBCSTwo);
    if (attr.size == 0) attr.size = uint8_t(RtEngine().DefaultFontSize);
    attr.style = bookmarkDepth > 0 ? (attr.style | afsBookmark) : (attr.style & ~afsBookmark);
    if (attr.style & HiddenStyleMask) {
        leadEndsLine_ = nullptr;
        attr.width = attr.height = attr.baseLine = 0;
        SetRunFormat(Attrs(), line, from, to, attr, Attrs().Intern(attr));
        for (uint32_t i = from; i < to; ++i) line->SetWidthAt(i, 0);
        return;
    }
    SelectCharFont(&attr);
    const TRtMeasureTable& table = MeasureTable();
    attr.height = ClampToUint16(table[kMeasureLineHeight]);
    attr.baseLine = ClampToUint16(table[kMeasureBaseLine]);
    SetRunFormat(Attrs(), line, from, to, attr, Attrs().Intern(attr));
    const char* text = line->Text();
    // In substitute display, letters of the first colour show as "*".
    const bool substitute = SubstituteDisplay && attr.textColor == 0;
    for (uint32_t i = from; i < to; ++i) {
        const uint8_t ch = uint8_t(text[i]);
        line->SetWidthAt(i, ShownCharWidth(table, substitute && ch > 64 ? uint8_t('*') : ch));
    }
    const int32_t charset = Header().Fonts[attr.font].charset;
    if (charset > 0 && HasCombiningBytes(uint8_t(charset))) measuredMarks_ = true;
    if (DoubleByteOptions & rtdb_Enabled) {
        MarkDoubleBytes(line, from, to, attr);
    } else if (IsDoubleByteCharset(Header().Fonts[attr.font].charset)) {
        MeasureDoubleBytePairs(line, from, to, attr);
    } else {
        leadEndsLine_ = nullptr;
    }
    line->height = std::max(line->height, attr.height);
    line->baseLine = std::max(line->baseLine, attr.baseLine);
    (void)par;
}

bool TRtRTFTextPaint::IsLeadByte(char ch, const TAttr& attr, char lookAhead) const {
    if ((DoubleByteOptions & rtdb_OnlyNotANSIChar) && lookAhead == 0) return false;
    return IsCharsetLeadByte(uint8_t(ch), Header().Fonts[attr.font].charset);
}

// Gives a double-byte character its width measured as one string: the
// lead byte the pair's width less 1 and the trail byte 1, so a pair broken
// apart is still drawn whole.
void TRtRTFTextPaint::SetPairWidth(TLine* line, uint32_t lead, const fonts::FontRequest& request) {
    const int32_t layout = std::max(1, Header().LayoutResX);
    const char pair[2] = {line->CharAt(lead), line->CharAt(lead + 1)};
    const int64_t width = int64_t(measurer_->TextWidth(request, {pair, 2})) * layout / request.dpi;
    line->SetWidthAt(lead, ClampToUint16(width - 1));
    line->SetWidthAt(lead + 1, 1);
}

// Marks the pairs of a run that form one double-byte character: the lead
// byte and its trail byte, measured as pairs when the options say so.
void TRtRTFTextPaint::MarkDoubleBytes(TLine* line, uint32_t from, uint32_t to, TAttr attr) {
    attr.style |= afsDBCSOne;
    const uint32_t lead = Attrs().Intern(attr);
    attr.style = (attr.style & ~afsDBCSOne) | afsDBCSTwo;
    const uint32_t trail = Attrs().Intern(attr);
    const bool measurePairs = (DoubleByteOptions & rtdb_CalcCharWidth) != 0;
    const fonts::FontRequest request = measurePairs ? FontRequestOf(attr) : fonts::FontRequest{};
    for (uint32_t i = from; i + 1 < to; ++i) {
        if (!IsLeadByte(line->CharAt(i), attr, line->CharAt(i + 1))) continue;
        line->SetFormatAt(i, lead);
        line->SetFormatAt(i + 1, trail);
        if (measurePairs) SetPairWidth(line, i, request);
        ++i;
    }
}

// Outside double-byte mode the bytes of a double-byte code page stay letters
// of their own, but each pair is measured as the one letter it draws, so
// that what follows it and the cursor stand where the letters end.
// A pair that a line's wrap broke apart is measured as one letter too, so
// that the widths do not depend on where the lines broke before.
void TRtRTFTextPaint::MeasureDoubleBytePairs(TLine* line, uint32_t from, uint32_t to, const TAttr& attr) {
    const uint8_t charset = Header().Fonts[attr.font].charset;
    std::optional<fonts::FontRequest> request;
    uint32_t i = from;
    const TLine* before = line->prev;
    while (before && before->Length() == 0) before = before->prev;  // empty pieces part no letter
    if (from == 0 && leadEndsLine_ && leadEndsLine_ == before && SameRunLook(leadFormat_, line->FormatAt(0))) {
        request = FontRequestOf(attr);
        const uint32_t lead = leadEndsLine_->Length() - 1;
        const int32_t layout = std::max(1, Header().LayoutResX);
        const char pair[2] = {leadEndsLine_->CharAt(lead), line->CharAt(0)};
        const int64_t width = int64_t(measurer_->TextWidth(*request, {pair, 2})) * layout / request->dpi;
        leadEndsLine_->SetWidthAt(lead, ClampToUint16(width - 1));
        line->SetWidthAt(0, 1);
        i = 1;
    }
    leadEndsLine_ = nullptr;
    for (; i < to; ++i) {
        if (!IsCharsetLeadByte(uint8_t(line->CharAt(i)), charset)) continue;
        if (i + 1 == to) {
            if (to == line->Length() && line->next) {
                leadEndsLine_ = line;
                leadFormat_ = line->FormatAt(i);
            }
            break;
        }
        if (!request) request = FontRequestOf(attr);
        SetPairWidth(line, i, *request);
        ++i;
    }
}

bool TRtRTFTextPaint::MeasureTypedLetters(TParagraph* par, TParPlace from, int32_t count) {
    if (!par || count <= 0 || measuring_ || loading_ || NoCanvas() || (par->flags & (pfHiddenAny | pfNoMeasure))) {
        return true;
    }
    TLine* line = from.line;
    if (!line || !line->HasAttrs()) return true;
    MarkTypedInBookmarks(par, from, count);
    // The typed bytes start a letter where they stand: the cursor never rests
    // between the two bytes of one (the cursor rules keep it so), and finding
    // that again would walk back over a paragraph of such letters. But a lead
    // byte alone before them (its next byte had another look) pairs with the
    // first typed byte of its look, and every pair after it moves on a byte.
    if (SecondByteAt(line, int32_t(from.index))) return false;
    const bool marking = (DoubleByteOptions & rtdb_Enabled) != 0;
    const bool measurePairs = !marking || (DoubleByteOptions & rtdb_CalcCharWidth);
    const auto settle = [](TLine*& l, uint32_t& i) {
        while (l && i >= l->Length()) {
            l = l->next;
            i = 0;
        }
        return l != nullptr;
    };
    uint32_t i = from.index;
    for (int32_t left = count; left > 0 && settle(line, i); --left, ++i) {
        if (!line->HasAttrs()) continue;
        const uint32_t format = line->FormatAt(i);
        TAttr attr = Attrs().Format(format);
        if (attr.style & (HiddenStyleMask | afsIsObject)) continue;
        attr.style &= ~(afsDBCSOne | afsDBCSTwo);
        const uint8_t charset = uint8_t(std::max(0, Header().Fonts[attr.font].charset));
        TLine* trailLine = line;
        uint32_t trail = i + 1;
        const bool hasTrail = settle(trailLine, trail) && trailLine->HasAttrs();
        const char next = hasTrail ? trailLine->CharAt(trail) : 0;
        const bool lead = marking ? IsLeadByte(line->CharAt(i), attr, next)
                                  : IsDoubleByteCharset(charset) && IsCharsetLeadByte(uint8_t(line->CharAt(i)), charset);
        // A lead byte ending the paragraph, or one whose next byte belongs to
        // another run, is measured alone, as a whole measuring leaves it.
        if (!lead || !hasTrail || !SameRunLook(format, trailLine->FormatAt(trail)) || (marking && trailLine != line)) continue;
        if (left < 2) return false;  // the typed lead byte pairs with a byte after the typed ones
        if (marking) {
            TAttr mark = attr;
            mark.style |= afsDBCSOne;
            line->SetFormatAt(i, Attrs().Intern(mark));
            mark.style = (mark.style & ~afsDBCSOne) | afsDBCSTwo;
            trailLine->SetFormatAt(trail, Attrs().Intern(mark));
        }
        if (measurePairs) {
            const fonts::FontRequest request = FontRequestOf(attr);
            const int32_t layout = std::max(1, Header().LayoutResX);
            const char pair[2] = {line->CharAt(i), next};
            const int64_t width = int64_t(measurer_->TextWidth(request, {pair, 2})) * layout / request.dpi;
            line->SetWidthAt(i, ClampToUint16(width - 1));
            trailLine->SetWidthAt(trail, 1);
        }
        line = trailLine;
        i = trail;
        --left;
    }
    return true;
}

void TRtRTFTextPaint::MeasurePar(TParagraph* par) {
    if (!par) {
        SelectCharFont(&BaseMeasureAttr());
        return;
    }
    if (measuring_ || loading_ || NoCanvas() || (par->flags & (pfHiddenAny | pfNoMeasure))) return;
    measuring_ = true;
    int32_t depth = BookmarkDepthBefore(par);
    par->flags &= ~(pfHasObjects | pfHasFieldObjects | pfHasPageFields | pfBookmarkCodes);
    leadEndsLine_ = nullptr;
    measuredMarks_ = false;
    // What a shown paragraph's lines drew before: a line measured to other
    // widths is painted again after the edit, wherever the edit was.
    const bool shown = !formatting_ && !incremental_ && par->firstLine && par->firstLine->height > 0;
    std::vector<uint64_t> looks;
    for (const TLine* line = shown ? par->firstLine : nullptr; line; line = line->next) looks.push_back(LineLook(line));
    const bool oneAttr = par->Has(pfOneAttr);
    uint32_t oneFormat = 0;
    if (oneAttr && par->firstLine && par->firstLine->HasAttrs() && par->firstLine->Length() > 0) {
        oneFormat = par->firstLine->FormatAt(0);
    }
    for (TLine* line = par->firstLine; line; line = line->next) MeasurePiece(par, line, oneAttr, oneFormat, depth);
    if (measuredMarks_) MeasureClusters(par, 0, INT32_MAX, false);
    for (TLine* line = par->firstLine; line; line = line->next) MeasureLineHeight(par, line);
    if (shown) NoteLinesMeasuredAnew(par, looks);
    par->MarkChanged();
    lastMeasured_ = par;
    lastBookmarkDepth_ = depth;
    measuring_ = false;
}

void TRtRTFTextPaint::MeasurePiece(TParagraph* par, TLine* line, bool oneAttr, uint32_t oneFormat, int32_t& depth) {
    line->height = line->baseLine = 0;
    if (!line->HasAttrs()) {
        line->height = ClampToUint16(MeasureTable()[kMeasureLineHeight]);
        line->baseLine = ClampToUint16(MeasureTable()[kMeasureBaseLine]);
        return;
    }
    if (oneAttr && par->firstLine->Length() > 0) line->FillFormat(oneFormat);
    const uint32_t length = line->Length();
    uint32_t i = 0;
    while (i < length) {
        const uint32_t format = line->FormatAt(i);
        const TAttr& attr = Attrs().Format(format);
        if ((attr.style & afsIsObject) && IsObjectCode(line->CharAt(i))) {
            leadEndsLine_ = nullptr;
            MeasureObjectChar(par, line, i, Attrs().Get(format, 0), depth);
            const TAttr& measured = Attrs().Format(line->FormatAt(i));
            line->height = std::max(line->height, measured.height);
            line->baseLine = std::max(line->baseLine, measured.baseLine);
            ++i;
            continue;
        }
        uint32_t end = i + 1;
        if (line->IsUniform()) {
            end = length;
        } else {
            // The two bytes of a double-byte letter are of one run's look
            // (TRtRTFText::SameRunLook): they are measured in one run, so that
            // the pair is found again; marks of the paragraph style change no
            // width, as the saved text (which does not keep them) measures them.
            while (end < length && SameRunLook(format, line->FormatAt(end)) &&
                   !((attr.style & afsIsObject) && IsObjectCode(line->CharAt(end)))) {
                ++end;
            }
        }
        MeasureRun(line, i, end, attr, depth, par);
        i = end;
    }
    const TRtMeasureTable& table = MeasureTable();
    if (length == 0 && par->prev && !line->prev && !line->next) {
        SelectCharFont(&par->markAttr);
        line->height = ClampToUint16(MeasureTable()[kMeasureLineHeight]);
        line->baseLine = ClampToUint16(MeasureTable()[kMeasureBaseLine]);
    } else {
        line->height = std::max(line->height, ClampToUint16(table[kMeasureLineHeight]));
        line->baseLine = std::max(line->baseLine, ClampToUint16(table[kMeasureBaseLine]));
    }
}

bool TRtRTFTextPaint::MeasurePieces(TParagraph* par, TLine*& first, TLine*& last) {
    if (!par || !first || !last || measuring_ || loading_ || NoCanvas() || (DoubleByteOptions & rtdb_Enabled) ||
        (par->flags & (pfHiddenAny | pfNoMeasure | pfOneAttr | pfHasObjects))) {
        return false;
    }
    // A piece whose first byte ends a letter begun in the piece before.
    // (Empty pieces part no letter: the first byte of a letter may stand before them.)
    const auto continuesLetter = [this](const TLine* l) {
        return l->Length() == 0 || InsideCluster(l, 0) || SecondByteAt(l, 0);
    };
    if (first->prev && first->prev->Length() > 0) first = first->prev;
    while (first->prev && continuesLetter(first)) first = first->prev;
    if (last->next) last = last->next;
    while (last->next && continuesLetter(last->next)) last = last->next;
    // Without objects a paragraph lies wholly inside a bookmark or wholly outside: as the pieces around say.
    const TLine* around = first->prev && first->prev->Length() > 0 ? first->prev : last->next;
    if (!around || around->Length() == 0 || !around->HasAttrs()) return false;
    const uint32_t aroundAt = around == first->prev ? around->Length() - 1 : 0;
    int32_t depth = (Attrs().Format(around->FormatAt(aroundAt)).style & afsBookmark) ? 1 : 0;
    measuring_ = true;
    leadEndsLine_ = nullptr;
    measuredMarks_ = false;
    int64_t count = 0;
    for (TLine* l = first;; l = l->next) {
        MeasurePiece(par, l, false, 0, depth);
        count += l->Length();
        if (l == last) break;
    }
    if (measuredMarks_) MeasureClusters(TParPlace{first, 0}, count, false);
    for (TLine* l = first;; l = l->next) {
        MeasureLineHeight(par, l);
        if (l == last) break;
    }
    measuring_ = false;
    return true;
}

// The characters' widths and looks of a line, as one number.
uint64_t TRtRTFTextPaint::LineLook(const TLine* line) {
    uint64_t look = 1469598103934665603ull;
    const auto mix = [&look](uint64_t value) { look = (look ^ value) * 1099511628211ull; };
    mix(line->Length());
    for (uint32_t i = 0; line->HasAttrs() && i < line->Length(); ++i) mix(uint64_t(line->WidthAt(i)) << 32 | line->FormatAt(i));
    return look;
}

// The lines that now show other widths or looks than they were painted with,
// where the window may show them, are noted as changed. Before the edit's
// own relayout notes its lines, the lines below may still move as pixels
// when these all lie above them.
void TRtRTFTextPaint::NoteLinesMeasuredAnew(const TParagraph* par, const std::vector<uint64_t>& looks) {
    int32_t top = INT32_MAX;
    int32_t bottom = INT32_MIN;
    size_t i = 0;
    for (const TLine* line = par->firstLine; line && i < looks.size(); line = line->next, ++i) {
        if (LineLook(line) == looks[i]) continue;
        if (line->yPos + line->height + line->spaceBelow < VertScroll) continue;  // above the window
        top = std::min(top, line->yPos - line->spaceAbove);
        bottom = std::max(bottom, LineEnd(line));
    }
    if (top == INT32_MAX) return;
    const bool first = changedFrom_ == INT32_MAX;
    NoteChangedLines(top, false, INT32_MAX, 0);
    if (first) measuredAnewBottom_ = bottom;
}

void TRtRTFTextPaint::MeasureFieldObjects(TParagraph* par, TLine* line) {
    if (!par || !par->Has(pfHasObjects)) return;
    int32_t depth = 0;
    for (TLine* l = line ? line : par->firstLine; l && l->HasAttrs(); l = line ? nullptr : l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr a = GetAttr(l, int32_t(i));
            if (!(a.style & afsIsObject) || !IsObjectCode(l->CharAt(i))) continue;
            const TTextObj* ref = ObjRefs().GetItem(a.reference);
            if (ref && dynamic_cast<TRtObjectField*>(ref->object)) MeasureObjectChar(par, l, i, a, depth);
        }
    }
    ComputeTabsAndJustify(par);
}

// The bookmarks open where a paragraph starts: as the paragraph measured
// last left them, where that is the one before; else as the letters before
// it say.
int32_t TRtRTFTextPaint::BookmarkDepthBefore(const TParagraph* par) {
    if (!par->prev) return 0;
    if (par->prev == lastMeasured_) return lastBookmarkDepth_;
    return BookmarkDepthAt(par->prev, {GetLastLine(par->prev), UINT32_MAX});
}

// The bookmarks open before a place: read back from the marks of the
// letters before it (a letter outside every bookmark tells that none is
// open there) and the bookmark codes on the way, which a whole layout,
// measuring every paragraph in turn, counts alike. (An object keeps the
// marks it came with: it tells nothing. A paragraph measured without codes
// lies wholly inside or wholly outside.)
int32_t TRtRTFTextPaint::BookmarkDepthAt(const TParagraph* par, TParPlace place) {
    std::vector<char> codes;  // the bookmark codes passed on the way back, the last first
    const auto outsideFound = [&](const TParagraph* p, const TLine* from, uint32_t end) {
        const bool codesIn = p->Has(pfBookmarkCodes | pfChanged);
        for (const TLine* l = from; l; l = l->prev, end = UINT32_MAX) {
            for (uint32_t i = l->HasAttrs() ? std::min(end, l->Length()) : 0; i > 0; --i) {
                const TAttr& a = Attrs().Format(l->FormatAt(i - 1));
                if ((a.style & afsIsObject) && IsObjectCode(l->CharAt(i - 1))) {
                    const TTextObj* ref = ObjRefs().GetItem(a.reference);
                    if (ref && ref->kind == tokTextCode && ref->subKind == tosBookmark) codes.push_back(l->CharAt(i - 1));
                    continue;
                }
                if (!(a.style & afsBookmark)) return true;
                if (!codesIn) return false;
            }
        }
        return false;
    };
    bool found = outsideFound(par, place.line, place.index);
    for (const TParagraph* p = par->prev; p && !found; p = p->prev) found = outsideFound(p, GetLastLine(p), UINT32_MAX);
    int32_t depth = 0;
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        depth = *code == kCodeOpenChar ? depth + 1 : *code == kCodeCloseChar ? std::max(0, depth - 1) : depth;
    }
    return depth;
}

// Letters typed hold no bookmark codes: they lie as deep in bookmarks as
// the place they went in, whatever look they were typed in.
void TRtRTFTextPaint::MarkTypedInBookmarks(TParagraph* par, TParPlace from, int32_t count) {
    const bool inside = BookmarkDepthAt(par, from) > 0;
    for (TParPlace at = from; count > 0 && at.Settle(); --count, at.Advance()) {
        if (!at.line->HasAttrs()) continue;
        const TAttr& a = Attrs().Format(at.line->FormatAt(at.index));
        if ((a.style & afsIsObject) || ((a.style & afsBookmark) != 0) == inside) continue;
        TAttr marked = a;
        marked.style ^= afsBookmark;
        at.line->SetFormatAt(at.index, Attrs().Intern(marked));
    }
}
