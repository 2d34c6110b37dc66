#pragma once
// The control words the RTF reader knows: for each its kind, the number of
// the action that carries it out and its default value. A word that is not
// in the table is read and ignored (or, after "\*", skips its group).

#include <cstdint>
#include <string_view>

enum class TRtfWordKind : uint8_t {
    Character = 1,    // the action is a character code
    Destination = 2,  // the action starts a destination
    Property = 3,     // the action changes the reader's state
    Special = 4,      // "\'" and "\*"
};

struct TRtfKeyword {
    std::string_view name;
    int32_t defaultValue;
    bool fixed;  // the value in the text is ignored
    TRtfWordKind kind;
    int32_t action;
};

// The first entry of that name (compared with regard to case), or null.
const TRtfKeyword* FindRtfKeyword(std::string_view name);
// The value an action gets: the default when the entry's value is fixed (or,
// for properties, when the word has none), else the word's own.
int32_t RtfKeywordValue(const TRtfKeyword& keyword, int32_t value, bool hasValue);

// A control character of text, which is no letter (some writers leave such
// bytes in their text, "\'17"): every byte below 32 but the tab and the line
// break. Readers leave them out and the writer writes none.
constexpr bool RtIsControlByte(char c) { return uint8_t(c) < 32 && c != '\t' && c != '\n'; }

// Line heights in layout units are converted at this resolution when the
// text has not been laid out.
constexpr int32_t kScreenPixelsPerInch = 96;

// The list id the writer gives the outline group's list; the reader takes a
// list of this id back into the outline group.
constexpr int32_t kOutlineListId = 1194737;
// The list ids the writer gives the lists that tell the level of a paragraph
// numbered by a numbering of no group (a bullet made a level deeper): the
// list's levels are all that numbering, and the paragraph's numbering group
// beside its list reference names the numbering itself.
constexpr int32_t kOwnNumberingListId = kOutlineListId + 1000000;
constexpr int32_t kOwnNumberingListIds = 32768;
