/*
 * Turns paragraph numbers into text and keeps the list of styles that say how. A paragraph's style
 * number and level lead through FindStyle to a style, whose Format puts the number's text between
 * TextB and TextA. Styles are found by linear search, so the first in list order wins wherever
 * several share a number or a group level. Numbers below kFirstFreeStyleNumber belong to the plain
 * list defaults, and Add gives numbers from there up. The list owns its styles through pointers,
 * so a style's address stays the same while others are added.
 */
#include "richtext/model/RtRTFNumberingStyle.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFText.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int32_t kLetterCycle = 702;  // "a" to "zz"
constexpr int32_t kMaxLevel = 9;

// Numbers 1 to 26 give one letter and 27 to 702 give two. For 53, rest is 26, so the letters are
// 26 / 26 = 1 and 26 % 26 = 0: "ba". 703 wraps to "a", and 0 or less gives no letters.
std::string Letters(int32_t n, bool upper) {
    if (n <= 0) return {};
    const int32_t m = (n - 1) % kLetterCycle + 1;
    const char base = upper ? 'A' : 'a';
    if (m <= 26) return std::string(1, char(base + m - 1));
    const int32_t rest = m - 27;
    return {char(base + rest / 26), char(base + rest % 26)};
}

std::string Roman(int32_t n, bool upper) {
    static const char* const kUnits[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
    // The second modulo brings a negative remainder into 0 to 99: -1 becomes 99. A multiple of 100
    // becomes 0 and gives an empty string.
    n = (n % 100 + 100) % 100;
    std::string s;
    // At most one l and four x come before the unit, so 49 gives "xxxxix" and 90 gives "lxxxx",
    // without the subtractive xl and xc.
    s.append(size_t(n / 50), 'l');
    s.append(size_t(n % 50 / 10), 'x');
    s += kUnits[n % 10];
    return upper ? UpperAscii(s) : s;
}

}  // namespace

std::string NumberToText(int32_t number, TRtNumberStyle style) {
    switch (style) {
    case rt_lg_a: return Letters(number, true);
    case rt_a: return Letters(number, false);
    case rt_lg_i: return Roman(number, true);
    case rt_i: return Roman(number, false);
    case rt_1: return std::to_string(number);
    // rt_none and rt_bullet have no number text, so Format gives just TextB and TextA for them; a
    // bullet's sign is in TextB.
    default: return {};
    }
}

char16_t BulletInTextFont(char symbol) {
    switch (symbol) {
        case 'n': return u'\u25A0';
        case 'o': return u'\u25A1';
        case 'u': return u'\u25C6';
        case 'v': return u'\u2756';
        default: return u'\u2022';
    }
}

bool NumberInItsOwnFont(const TRtRTFNumberingStyle* style) {
    return style && !style->Font.empty() && style->Style == rt_bullet;
}

bool NumberDrawnInItsOwnFont(const TRtRTFNumberingStyle* style, std::string_view face) {
    return NumberInItsOwnFont(style) && OwnFontDrawsNumber(style->Font, face);
}

bool OwnFontDrawsNumber(std::string_view font, std::string_view face) { return !font.empty() && SameTextAscii(face, font); }

std::u16string NumberLettersInTextFont(const TRtRTFNumberingStyle* style, const std::string& number) {
    // Without a style the bytes are read in charset 0. A bullet of its own font must not go
    // through the charset, since its bytes pick signs of that font, not letters.
    if (!NumberInItsOwnFont(style)) return CharsetToWide(number, style ? style->Charset : 0);
    std::u16string bullets;
    for (const char ch : number) bullets.push_back(BulletInTextFont(ch));
    return bullets;
}

// Number, Group and LevelInGroup are copied too, so the target takes on the source's identity:
// within one collection FindNumber would then reach only the earlier of the two. Counter,
// IndentLeft, IndentFirst and Extra keep the target's values.
void TRtRTFNumberingStyle::Assign(const TRtRTFNumberingStyle& s) {
    Number = s.Number;
    TextB = s.TextB;
    TextA = s.TextA;
    Font = s.Font;
    Size = s.Size;
    Style = s.Style;
    Indent = s.Indent;
    UsePrev = s.UsePrev;
    Group = s.Group;
    Locked = s.Locked;
    LevelInGroup = s.LevelInGroup;
    Follow = s.Follow;
    Charset = s.Charset;
}

std::string TRtRTFNumberingStyle::GetDisplayName(const TRtRTFNumberingStyleCollection& collection) const {
    const bool locked = Locked & rtClearDoesNotDelete;
    // Shows the style as it formats the number 1. A locked style 6 with "." after its number
    // gives: 6= "1."  <reserved number >
    std::string s = std::to_string(Number) + (locked ? "= \"" : "=  \"") + Format(1) + "\"";
    if (Group > 0) {
        s += " <in group " + std::to_string(Group) + "> ";
        for (int32_t level = 1; level <= kMaxLevel; ++level) {
            for (int32_t i = 0; i < collection.Count(); ++i) {
                const TRtRTFNumberingStyle* st = collection.GetItem(i);
                if (st->Group == Group && st->LevelInGroup == level) {
                    s += " " + st->Format(1);
                    break;
                }
            }
        }
    }
    std::string notes;
    if (Number < kFirstFreeStyleNumber) notes += "reserved number ";
    // In a group, only the first style of a level is used, the same choice CollectGroupLevels
    // makes; a later one with that level is noted as not used.
    bool firstOfLevel = true;
    if (Group > 0) {
        const TRtRTFNumberingStyle* first = nullptr;
        for (int32_t i = 0; i < collection.Count() && !first; ++i) {
            const TRtRTFNumberingStyle* st = collection.GetItem(i);
            if (st->Group == Group && st->LevelInGroup == LevelInGroup) first = st;
        }
        firstOfLevel = first == this;
    }
    if (Group > 0 && (LevelInGroup < 1 || LevelInGroup > kMaxLevel || !firstOfLevel)) {
        notes += "not used, level=" + std::to_string(LevelInGroup) + " ";
    }
    if (!locked) notes += "not locked";
    if (!notes.empty()) s += "  <" + notes + ">";
    return s;
}

TRtRTFNumberingStyle* TRtRTFNumberingStyleCollection::GetItem(int32_t index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

TRtRTFNumberingStyle& TRtRTFNumberingStyleCollection::Add() {
    int32_t number = kFirstFreeStyleNumber;
    for (const auto& s : items_) {
        // Numbers below 20 are passed over, so styles 3, 20 and 25 lead to 26. A gap is not
        // filled, but the highest number is given again once its style has been deleted.
        if (s->Number >= kFirstFreeStyleNumber) number = std::max(number, s->Number + 1);
    }
    items_.push_back(std::make_unique<TRtRTFNumberingStyle>());
    items_.back()->Number = number;
    return *items_.back();
}

void TRtRTFNumberingStyleCollection::Delete(int32_t index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

TRtRTFNumberingStyle* TRtRTFNumberingStyleCollection::FindNumber(int32_t number) const {
    for (const auto& s : items_) {
        if (s->Number == number) return s.get();
    }
    return nullptr;
}

TRtRTFNumberingStyle* TRtRTFNumberingStyleCollection::FindStyle(int32_t number, int32_t level) const {
    TRtRTFNumberingStyle* found = nullptr;
    // A negative number stands for the outline, group 1: the style of the asked level, or the
    // group's first style when level is 0 or less. The result is null if there is none.
    if (number < 0) {
        for (const auto& s : items_) {
            if (s->Group == 1 && (level <= 0 || s->LevelInGroup == level)) {
                found = s.get();
                break;
            }
        }
    } else {
        found = FindNumber(number);
    }
    // For a grouped style the number only names the group and the level picks the member: number
    // 23 at level 1 of group 1, asked with level 3, gives that group's level 3 style. If the group
    // lacks the level, the style found by number is returned.
    if (found && found->Group > 0 && level > 0 && found->LevelInGroup != level) {
        for (const auto& s : items_) {
            if (s->Group == found->Group && s->LevelInGroup == level) return s.get();
        }
    }
    return found;
}

TRtRTFNumberingStyle* TRtRTFNumberingStyleCollection::FindParStyle(const TParagraph& par) const {
    return FindStyle(par.numberStyle, par.numberLevel);
}

TRtRTFNumberingStyle* TRtRTFNumberingStyleCollection::GetGroupStyle(int32_t group, int32_t level) {
    if (group <= 0) return nullptr;
    // A level outside 1 to 9, 0 included, is taken as 9.
    if (level < 1 || level > kMaxLevel) level = kMaxLevel;
    for (const auto& s : items_) {
        if (s->Group == group && s->LevelInGroup == level) return s.get();
    }
    // A missing level is created, so this lookup can grow the list. The new style has no number
    // form or texts until the caller sets them.
    TRtRTFNumberingStyle& added = Add();
    added.Group = group;
    added.LevelInGroup = level;
    return &added;
}

int32_t TRtRTFNumberingStyleCollection::FindOrAddStyle(TRtNumberStyle style, const std::string& textB, int32_t level,
                                                       int32_t group, bool usePrev, int32_t size, int32_t indent,
                                                       const std::string& font, const std::string& textA,
                                                       TZeroMeans zero, TRtNumberFollow follow, uint8_t charset) {
    // With TZeroMeans::Any, an asked indent of 0 accepts a style whose indent is 360; with Zero it
    // accepts only 0. A negative value accepts any in both cases.
    const auto matches = [zero](int32_t has, int32_t asked) {
        return has == asked || asked < 0 || (asked == 0 && zero == TZeroMeans::Any);
    };
    for (const auto& s : items_) {
        if (s->Style == style && s->UsePrev == usePrev && s->Group == group && s->LevelInGroup == level &&
            matches(s->Indent, indent) && matches(s->Size, size) && s->TextA == textA && s->TextB == textB &&
            SameTextAscii(s->Font, font) && s->Follow == follow && s->Charset == charset) {
            // The style's number is returned, not its address, as this is what a paragraph stores.
            // A match may be one of the reserved list styles.
            return s->Number;
        }
    }
    TRtRTFNumberingStyle& added = Add();
    added.Style = style;
    added.TextB = textB;
    added.TextA = textA;
    added.LevelInGroup = level;
    added.Group = group;
    added.UsePrev = usePrev;
    added.Font = font;
    added.Follow = follow;
    added.Charset = charset;
    // A size or indent of 0 or less is not stored, so the new style keeps 0.
    if (size > 0) added.Size = size;
    if (indent > 0) added.Indent = indent;
    return added.Number;
}

// Fills the level table and returns how many different levels the group has, not how many styles.
// The table holds plain pointers into the list, so it must be collected again after a style is
// deleted or reset before Levels is used.
int32_t TRtRTFNumberingStyleCollection::CollectGroupLevels(int32_t group) {
    levels_.fill(nullptr);
    int32_t found = 0;
    for (const auto& s : items_) {
        if (s->Group != group || s->LevelInGroup < 1 || s->LevelInGroup > kMaxLevel) continue;
        TRtRTFNumberingStyle*& slot = levels_[size_t(s->LevelInGroup - 1)];
        // The first style of a level keeps the slot; later ones are neither stored nor counted.
        if (slot) continue;
        slot = s.get();
        ++found;
    }
    return found;
}

bool TRtRTFNumberingStyleCollection::HasGroupLevels(int32_t group) const {
    return std::any_of(items_.begin(), items_.end(), [group](const auto& s) {
        return s->Group == group && s->LevelInGroup >= 1 && s->LevelInGroup <= kMaxLevel;
    });
}

void TRtRTFNumberingStyleCollection::Reset() {
    std::erase_if(items_, [](const auto& s) { return !(s->Locked & rtClearDoesNotDelete); });
}

void TRtRTFNumberingStyleCollection::ResetDefaults(bool onlyWhenEmpty) {
    Reset();
    // This check comes after Reset, so "empty" means that no style locked against clearing is
    // left.
    if (onlyWhenEmpty && !items_.empty()) return;
    const int32_t indent = text_ ? text_->NumberingIndent : 360;
    struct TDefault {
        TRtNumberStyle style;
        const char* textB;
        const char* textA;
    };
    static constexpr TDefault kListStyles[] = {
        {rt_bullet, "", ""}, {rt_lg_a, "", ")"}, {rt_a, "", ")"}, {rt_lg_i, "", "."}, {rt_i, "", "."}, {rt_1, "", "."},
    };
    for (int32_t number = 1; number <= 6; ++number) {
        // A locked style that survived Reset keeps its number and its settings; only the missing
        // numbers from 1 to 6 are filled.
        if (FindNumber(number)) continue;
        const TDefault& d = kListStyles[number - 1];
        items_.push_back(std::make_unique<TRtRTFNumberingStyle>());
        TRtRTFNumberingStyle& s = *items_.back();
        s.Number = number;
        s.Style = d.style;
        s.TextA = d.textA;
        s.Indent = indent;
        if (d.style == rt_bullet) {
            s.TextB = std::string(1, char(RtEngine().BulletChar));
            s.Font = RtEngine().BulletFontName;
        }
    }
    // These go through Add and get 20, 21 and 22 when no style from 20 up survived. They are not
    // locked, so the next Reset removes them and repeated calls do not pile them up.
    for (const char* bullet : {"p", "n", "v"}) {
        TRtRTFNumberingStyle& s = Add();
        s.Style = rt_bullet;
        s.TextB = bullet;
        s.Font = "WingDings";
        s.Indent = indent;
    }
    // A single surviving level of group 1 is enough to leave the outline as it is; the other
    // levels are not filled in.
    if (HasGroupLevels(1)) return;
    static constexpr TDefault kOutline[] = {
        {rt_lg_i, "", "."}, {rt_lg_a, "", "."}, {rt_1, "", "."}, {rt_a, "", ")"}, {rt_i, "(", ")"},
        {rt_a, "(", ")"},   {rt_1, "(", ")"},   {rt_1, "(", ")"}, {rt_1, "(", ")"},
    };
    // Level 1 formats as "I.", level 4 as "a)" and level 5 as "(i)". Starting from an empty list,
    // the nine levels get the numbers 23 to 31.
    for (int32_t level = 1; level <= kMaxLevel; ++level) {
        TRtRTFNumberingStyle& s = Add();
        const TDefault& d = kOutline[level - 1];
        s.Style = d.style;
        s.TextB = d.textB;
        s.TextA = d.textA;
        s.Group = 1;
        s.LevelInGroup = level;
        s.Indent = indent;
    }
}
