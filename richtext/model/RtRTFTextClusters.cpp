// TRtRTFText: letters of one code page written as a letter and the combining
// marks after it (Vietnamese tone marks in Windows-1258, Hebrew points):
// each such letter is one cluster, drawn as one and never parted by a line
// end, a caret, a selection or an edit.
#include "richtext/model/RtRTFText.h"

#include "foundation/CharsetText.h"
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
