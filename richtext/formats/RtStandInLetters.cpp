#include "richtext/formats/RtStandInLetters.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char32_t kNoBreakSpace = 0x00A0;

constexpr TRtStandIn kStandIns[] = {
    {0x2002, ' ', ' '},                       // en space
    {0x2003, ' ', ' '},                       // em space
    {0x2004, ' ', ' '},                       // three-per-em space
    {0x2005, ' ', ' '},                       // four-per-em space
    {0x2006, ' ', ' '},                       // six-per-em space
    {0x2007, ' ', ' '},                       // figure space
    {0x2008, ' ', ' '},                       // punctuation space
    {0x2009, ' ', ' '},                       // thin space
    {0x200A, ' ', ' '},                       // hair space
    {0x200B, 0, 0},                           // zero-width space
    {0x2011, '-', '-'},                       // non-breaking hyphen
    {0x202F, kNoBreakSpace, ' '},             // narrow no-break space
    {0x205F, ' ', ' '},                       // medium mathematical space
};

}  // namespace

const TRtStandIn* RtStandInFor(char32_t letter) {
    const auto* found = std::find_if(std::begin(kStandIns), std::end(kStandIns),
                                     [letter](const TRtStandIn& s) { return s.letter == letter; });
    return found == std::end(kStandIns) ? nullptr : found;
}
