// TRtRTFText: letters of one code page written as a letter and the combining
// marks after it (Vietnamese tone marks in Windows-1258, Hebrew points):
// each such letter is one cluster, drawn as one and never parted by a line
// end, a caret, a selection or an edit.
#include "richtext/model/RtRTFText.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

bool TRtRTFText::IsCombiningCharAt(const TLine* line, uint32_t index) const {
    if (!line || index >= line->Length() || !line->HasAttrs()) return false;
    const uint8_t byte = uint8_t(line->CharAt(index));
    if (byte < 0x80) return false;
    const int32_t charset = Header().Fonts[Attrs().Format(line->FormatAt(index)).font].charset;
    return charset > 0 && IsCombiningByte(byte, uint8_t(charset));
}

bool TRtRTFText::JoinsLetterBefore(const TLine* line, uint32_t index) const {
    // A mark after a control character (a tab, a line break, an object) stands alone.
    return index > 0 && IsCombiningCharAt(line, index) && uint8_t(line->CharAt(index - 1)) >= 32;
}

bool TRtRTFText::InsideCluster(const TLine* line, int32_t offset) const {
    if (!line || offset < 0) return false;
    if (offset > 0) return JoinsLetterBefore(line, uint32_t(offset));
    // A line that starts with a mark continues the letter that ends the line before.
    const TLine* before = line->prev;
    while (before && before->Length() == 0) before = before->prev;
    return before && IsCombiningCharAt(line, 0) && uint8_t(before->CharAt(before->Length() - 1)) >= 32;
}

bool TRtRTFText::InsideLetter(const TParagraph* par, const TLine* line, int32_t offset) const {
    return InsideCluster(line, offset) || InsideDoubleByteLetter(par, line, offset);
}

bool TRtRTFText::PlaceInsideLetter(const TRtPosition& at) const {
    if (!at.IsSet() || !at.line) return false;
    if (InsideLetter(at.par, at.line, at.offset)) return true;
    // The end of a piece is also the start of the next one with characters.
    if (at.offset < int32_t(at.line->Length())) return false;
    const TLine* next = at.line->next;
    while (next && next->Length() == 0) next = next->next;
    return next && InsideCluster(next, 0);
}

void TRtRTFText::MoveOutOfLetter(TRtPosition& at, bool forward) const {
    TRtPosition p = at;
    while (PlaceInsideLetter(p)) {
        if (forward && p.offset < int32_t(p.line->Length())) {
            ++p.offset;
        } else if (forward && p.line->next) {
            p = {p.par, p.line->next, 0};
        } else if (!forward && p.offset > 0) {
            --p.offset;
        } else if (!forward && p.line->prev) {
            p = {p.par, p.line->prev, int32_t(p.line->prev->Length())};
        } else {
            break;
        }
    }
    at = p;
}

void TRtRTFText::MoveSelectionOutOfLetters() {
    for (TRtPosition* end : {&SelStart, &SelEnd}) {
        if (PlaceInsideLetter(*end)) MoveOutOfLetter(*end, false);
    }
}

uint32_t TRtRTFText::ClusterEnd(const TLine* line, uint32_t index) const {
    if (!line) return index;
    uint32_t end = std::min(index + 1, line->Length());
    while (end < line->Length() && JoinsLetterBefore(line, end)) ++end;
    return end;
}

bool TRtRTFText::CharsetMayCombine(int32_t font) const {
    if (font < 0 || size_t(font) >= Header().Fonts.size()) return false;
    const int32_t charset = Header().Fonts[size_t(font)].charset;
    return charset > 0 && HasCombiningBytes(uint8_t(charset));
}
