#include "richtext/model/RtLetterEdges.h"

#include "richtext/model/Line.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

TRtLetterEdges::TRtLetterEdges(const TRtRTFText& text) : text_(text), leads_(&CharsetLeadBytes(0)) {}

void TRtLetterEdges::EnterCharset(uint8_t charset, bool pairs) {
    if (charset != letters_.Charset() || format_ == kNone) letters_ = TCharsetLetters(charset);
    leads_ = &CharsetLeadBytes(pairs ? charset : 0);
    vietnamese_ = pairs && charset == kVietnameseCharset;
    if (!vietnamese_) base_ = -1;
}

void TRtLetterEdges::Enter(uint32_t format) {
    // A letter's two bytes are of one look.
    if (lead_ && (format_ >= kPlain || !text_.SameRunLook(format_, format))) lead_ = false;
    const uint8_t font = text_.Attrs().Format(format).font;
    const auto& fonts = text_.Header().Fonts;
    const int32_t charset = font < fonts.size() ? fonts[font].charset : 0;
    EnterCharset(uint8_t(std::max(charset, 0)), true);
    format_ = format;
}

void TRtLetterEdges::EnterPlain() {
    lead_ = false;
    const uint8_t font = text_.CurrentAttr.font;
    const auto& fonts = text_.Header().Fonts;
    const int32_t charset = font < fonts.size() ? fonts[font].charset : 0;
    EnterCharset(uint8_t(std::max(charset, 0)), false);
    format_ = kPlain;
}

uint32_t TRtLetterEdges::Count(const uint8_t* bytes, uint32_t count, uint32_t format) {
    if (count == 0) return 0;
    if (format != format_) Enter(format);
    // Most runs are of a code page of one byte a letter, which joins none.
    if (!lead_ && base_ < 0 && !vietnamese_ && !IsDoubleByteCharset(letters_.Charset())) return count;
    uint32_t letters = 0;
    for (uint32_t i = 0; i < count; ++i) letters += Starts(bytes[i]) ? 1 : 0;
    return letters;
}

uint32_t TRtLetterEdges::CountEndingInLeads(const uint8_t* bytes, uint32_t count, uint32_t format, uint32_t leadTail) {
    if (count == 0) return 0;
    if (format != format_) Enter(format);
    if (vietnamese_ || !IsDoubleByteCharset(letters_.Charset())) return Count(bytes, count, format);
    const uint32_t tail = std::min(leadTail, count);
    const uint32_t letters = Count(bytes, count - tail, format);
    // Within the tail a letter starts at every other byte: at its first
    // unless it ends a letter begun before it.
    const uint32_t started = lead_ ? tail / 2 : (tail + 1) / 2;
    lead_ = lead_ != (tail % 2 == 1);
    return letters + started;
}

namespace {

// The byte before a place in its paragraph (in the piece before where the
// place starts its piece), and the byte at it (in the next piece where it
// ends its piece); null lines where there is none.
struct TBytesAround {
    const TLine* beforeLine = nullptr;
    uint32_t before = 0;
    const TLine* atLine = nullptr;
    uint32_t at = 0;
};

TBytesAround BytesAround(const TLine* line, int32_t at) {
    TBytesAround around;
    if (at > 0) {
        around.beforeLine = line;
        around.before = uint32_t(at - 1);
    } else {
        const TLine* l = line->prev;
        while (l && l->Length() == 0) l = l->prev;
        if (l) around = {l, l->Length() - 1};
    }
    if (uint32_t(at) < line->Length()) {
        around.atLine = line;
        around.at = uint32_t(at);
    } else {
        const TLine* l = line->next;
        while (l && l->Length() == 0) l = l->next;
        around.atLine = l;
        around.at = 0;
    }
    return around;
}

}  // namespace

bool TRtLetterEdges::PartsLetter(const TRtRTFText& text, const TLine* line, int32_t at) {
    if (!line || at < 0 || uint32_t(at) > line->Length()) return false;
    if (text.SecondByteAt(line, at)) return true;
    const TBytesAround around = BytesAround(line, at);
    if (!around.beforeLine || !around.atLine || !around.beforeLine->HasAttrs() || !around.atLine->HasAttrs()) return false;
    const auto mark = uint8_t(around.atLine->CharAt(around.at));
    if (!IsCombiningByte(mark, kVietnameseCharset)) return false;
    const auto charsetAt = [&text](const TLine* l, uint32_t i) {
        const uint8_t font = text.Attrs().Format(l->FormatAt(i)).font;
        const auto& fonts = text.Header().Fonts;
        return font < fonts.size() ? fonts[font].charset : 0;
    };
    return charsetAt(around.atLine, around.at) == kVietnameseCharset &&
           charsetAt(around.beforeLine, around.before) == kVietnameseCharset &&
           VietnameseLetter(uint8_t(around.beforeLine->CharAt(around.before)), mark) != 0;
}
