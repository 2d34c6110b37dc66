// TRtRtfReader: numbering groups of paragraphs, the list table and the style sheet.
#include "richtext/formats/RtRtfReader.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/WholeLetters.h"
#include "richtext/formats/RtRtfReaderCodePages.h"
#include "richtext/formats/RtRtfKeywords.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

namespace {

// Numbering kinds of the numbering-group words (1 bullet, 2 decimal, 3 upper
// letter, 4 lower letter, 5 upper roman, 6 lower roman).
constexpr TRtNumberStyle kRtfNumberingKinds[] = {rt_1, rt_bullet, rt_1, rt_lg_a, rt_a, rt_lg_i, rt_i};

TRtNumberStyle KindOfLevelFormat(int32_t format) {
    switch (format) {
    case 1: return rt_lg_i;
    case 2: return rt_i;
    case 3: return rt_lg_a;
    case 4: return rt_a;
    case 23: return rt_bullet;
    case 255: return rt_none;  // a level that shows no number (headings of an outline)
    default: return rt_1;
    }
}

constexpr int32_t kMaxLevels = 9;
constexpr int32_t kMaxNumberingTwips = 31680;

using TNumberingLevel = TRtRtfReader::TNumberingLevel;

bool IsSign(char32_t c) { return c >= TRtRtfReader::kSymbolAreaFirst && c <= TRtRtfReader::kSymbolAreaLast; }

// What a list's text reads: a letter or byte, as many as the text may hold.
void AppendRead(std::u32string& text, char32_t c, size_t limit) {
    if (text.size() < limit) text += c;
}

// The charset a list's letters are kept in: the Western one where it holds
// them all, else the first that does; where none does, the Western one.
uint8_t CharsetOfListLetters(const std::u16string& letters) {
    std::vector<uint8_t> order = {gdi::ANSI_CHARSET};
    order.insert(order.end(), std::begin(kVariantCharsets), std::end(kVariantCharsets));
    order.insert(order.end(), std::begin(kDoubleByteCharsets), std::end(kDoubleByteCharsets));
    for (const uint8_t charset : order) {
        bool whole = false;
        WideToCharset(letters, charset, &whole);
        if (whole) return charset;
    }
    return gdi::ANSI_CHARSET;
}

std::u16string Utf16(const std::u32string& letters) {
    std::u16string units;
    for (const char32_t c : letters) AppendUtf16(units, c);
    return units;
}

// The bullet of the font "Symbol", given as its \u code, as the engine's own
// bullet, which the engine draws whether that font is installed or not.
void TakeEngineBullet(TNumberingLevel& level, bool coded) {
    if (!coded || !level.signs || level.kind != rt_bullet || !SameTextAscii(level.font, "Symbol")) return;
    if (level.textBefore != "\xB7" || !level.textAfter.empty()) return;
    level.textBefore = std::string(1, char(RtEngine().BulletChar));
    level.font = RtEngine().BulletFontName;
}

}  // namespace

bool TRtRtfReader::BeginNumberingDestination(int32_t action, int32_t value) {
    TDestination next = TDestination::Skip;
    const TDestination now = State.destination;
    switch (action) {
    case 19:  // pn
    case 23:  // pnseclvl: a level of the outline table, numbered by the word
        next = TDestination::Numbering;
        numbering_ = {};
        numberingSection_ = action == 23;
        if (numberingSection_) numbering_.level = std::clamp(value, 1, kMaxLevels);
        break;
    case 21:  // pntxta
        if (now == TDestination::Numbering) next = TDestination::NumberingTextAfter;
        break;
    case 22:  // pntxtb
        if (now == TDestination::Numbering) next = TDestination::NumberingTextBefore;
        break;
    case 36: next = TDestination::ListTable; break;
    case 37:  // list
        if (now == TDestination::ListTable && lists_.size() < kMaxLists) {
            lists_.emplace_back();
            next = TDestination::List;
        }
        break;
    case 38:  // listlevel
        if (now == TDestination::List) {
            numbering_ = {};
            numbering_.kindGiven = true;
            numbering_.level = int32_t(lists_.back().levels.size()) + 1;
            next = TDestination::ListLevel;
        }
        break;
    case 39: next = TDestination::ListOverrideTable; break;
    case 46:  // listoverride, also marked ignorable (as Apache FOP writes it)
        if (now != TDestination::ListOverrideTable) break;
        if (overrides_.size() < kMaxOverrides) overrides_.emplace_back();
        next = now;
        break;
    case 40:  // leveltext
        if (now == TDestination::ListLevel) {
            numbering_.readLevel.clear();
            numbering_.levelLength = -1;
            next = TDestination::LevelText;
        }
        break;
    case 41:  // levelnumbers
        if (now == TDestination::ListLevel) next = TDestination::LevelNumbers;
        break;
    default: return false;
    }
    State.destination = next;
    return true;
}

bool TRtRtfReader::NumberingChar(char ch) {
    const char32_t c = uint8_t(ch) < 32 ? char32_t(uint8_t(ch)) : kListTextByte + uint8_t(ch);
    if (InListText() && uint8_t(ch) >= 32) numbering_.fontOfBytes = State.attr.font;
    switch (State.destination) {
    case TDestination::NumberingTextBefore:
    case TDestination::NumberingTextAfter:
        // Control characters are no text before or after a number.
        if (uint8_t(ch) >= 32) AppendListText(c);
        return true;
    case TDestination::LevelText:
        // The length byte first; then a ";" ends the text once it is as long as that says.
        if (numbering_.levelLength < 0) {
            numbering_.levelLength = uint8_t(ch);
        } else if (ch != ';' || numbering_.readLevel.size() < size_t(numbering_.levelLength)) {
            AppendListText(c);
        }
        return true;
    case TDestination::Numbering:
    case TDestination::ListTable:
    case TDestination::List:
    case TDestination::ListLevel:
    case TDestination::LevelNumbers:
    case TDestination::ListOverrideTable: return true;
    default: return false;
    }
}

bool TRtRtfReader::NumberingAction(int32_t action, int32_t value) {
    TNumberingLevel& n = numbering_;
    switch (State.destination) {
    case TDestination::Numbering:
        switch (action) {
        case 103: n.level = std::clamp(value, 0, kMaxLevels); return true;
        case 104:
            n.kind = kRtfNumberingKinds[std::clamp(value, 0, 6)];
            n.kindGiven = true;
            return true;
        case 107: n.indent = std::clamp(value, 0, kMaxNumberingTwips); return true;
        case 108:
            NumberingFont(value);
            return true;
        case 148: n.size = std::clamp(value / 2, 0, 255); return true;
        case 149: n.usePrev = value != 0; return true;
        case 150: n.start = std::clamp(value, 0, 32767); return true;
        default: return false;
        }
    case TDestination::ListLevel:
        switch (action) {
        case 151: n.kind = KindOfLevelFormat(value); return true;
        case 156: n.indent = std::clamp(value, 0, kMaxNumberingTwips); return true;
        case 150: n.start = std::clamp(value, 0, 32767); return true;
        case 4: n.indentLeft = std::clamp(value, -kMaxNumberingTwips, kMaxNumberingTwips); return true;
        case 6: n.indentFirst = std::clamp(value, -kMaxNumberingTwips, kMaxNumberingTwips); return true;
        case 162: n.usePrev = value != 0; return true;
        case 180:  // a value RTF does not name is the tab it names by default
            n.follow = uint8_t(value == rtFollowBlank || value == rtFollowNothing ? value : rtFollowTab);
            return true;
        case 26:
            NumberingFont(value);
            return true;
        case 27: n.size = std::clamp(value / 2, 0, 255); return true;
        default: return false;
        }
    case TDestination::List:
        if (action == 153 && !lists_.empty()) lists_.back().id = value;
        return action == 153;
    case TDestination::ListOverrideTable:
        // An entry without its own group word starts at its list's id.
        if (action == 153 && (overrides_.empty() || overrides_.back().listGiven) && overrides_.size() < kMaxOverrides) {
            overrides_.emplace_back();
        }
        if (overrides_.empty()) return action == 153 || action == 154;
        if (action == 153 && !overrides_.back().listGiven) overrides_.back() = {value, overrides_.back().number, true};
        if (action == 154 && overrides_.back().number == 0) overrides_.back().number = value;
        return action == 153 || action == 154;
    default:
        if (action == 154) {
            State.listOverride = std::clamp(value, 0, int32_t(kMaxOverrides));
            State.listAfterNumbering = true;
            numberingGivenInPar_ = true;
        } else if (action == 158) {
            State.listLevel = std::clamp(value, 0, kMaxLevels - 1);
        } else {
            return false;
        }
        return true;
    }
}

void TRtRtfReader::NumberingFont(int32_t value) {
    if (value < 0 || value >= 255) return;
    // A font the font table lacks is none of the list's own: its text reads
    // in the font in force and shows in the paragraph's (LibreOffice names
    // its bullets' OpenSymbol so where the text uses none).
    if (!fontInTable_[size_t(value)]) {
        numbering_.font.clear();
        numbering_.ownFont = -1;
        return;
    }
    // The font stays when a paragraph read is numbered in that list (KeepNumberingFonts).
    numbering_.ownFont = fontMap_[size_t(value)];
    numbering_.font = Header->Fonts[size_t(numbering_.ownFont)].name;
}

bool TRtRtfReader::InListText() const {
    return State.destination == TDestination::NumberingTextBefore ||
           State.destination == TDestination::NumberingTextAfter || State.destination == TDestination::LevelText;
}

void TRtRtfReader::ListTextLetter(char32_t letter) {
    // The fallback of a \u stands for the letter already taken, a letter's word too.
    if (FallbackToSkip > 0) {
        --FallbackToSkip;
        return;
    }
    // A letter given by its code below 32 is no place of a number, nor text.
    if (letter >= 32) AppendListText(letter);
}

void TRtRtfReader::AppendListText(char32_t letter) {
    switch (State.destination) {
    case TDestination::NumberingTextBefore: AppendRead(numbering_.readBefore, letter, kMaxNumberText); break;
    case TDestination::NumberingTextAfter: AppendRead(numbering_.readAfter, letter, kMaxNumberText); break;
    case TDestination::LevelText:
        // A letter before the length byte: the text names no length, and is empty.
        if (numbering_.levelLength < 0) numbering_.levelLength = 0;
        // As many letters and bytes as a length byte can say, each a byte of UTF-8 at most.
        AppendRead(numbering_.readLevel, letter, 4 * 255);
        break;
    default: break;
    }
}

std::u32string TRtRtfReader::ListTextLetters(const std::u32string& read, const TNumberingLevel& level) const {
    const int32_t font = level.ownFont >= 0 ? level.ownFont : level.fontOfBytes;
    // A symbol font's bytes are its signs where the list names it, also one
    // that a file gives the Western charset (LibreOffice's Wingdings); one
    // only in force where the text stands (the font the header names as the
    // default) gives its bytes as the Western letters they are.
    uint8_t charset = font >= 0 ? FontCharset(uint8_t(font)) : gdi::ANSI_CHARSET;
    if (charset == gdi::SYMBOL_CHARSET && font != level.ownFont) charset = gdi::ANSI_CHARSET;
    if (font >= 0 && font == level.ownFont && IsSymbolFontName(Header->Fonts[size_t(font)].name)) {
        charset = gdi::SYMBOL_CHARSET;
    }
    const int32_t codePage = font >= 0 ? ForeignCodePage(uint8_t(font)) : 0;
    std::u32string letters;
    std::string bytes;
    const auto endBytes = [&] {
        for (size_t at = 0; at < bytes.size(); ++at) {
            const auto byte = uint8_t(bytes[at]);
            char32_t letter = byte;
            if (charset == gdi::SYMBOL_CHARSET) {
                letter = kSymbolAreaFirst - 0x20 + byte;  // the font's sign of the byte
            } else if (byte < 0x80) {
            } else if (codePage == kRtfSystemCodePage) {
                // Bytes that spell a letter in UTF-8 are that letter, others Windows-1252.
                const size_t length = RtUtf8LetterAt(bytes, at, letter);
                if (length == 0) letter = CharsetByteToUnicode(byte, gdi::ANSI_CHARSET);
                at += std::max<size_t>(length, 1) - 1;
            } else if (codePage != 0) {
                letter = RtForeignCodePageLetter(byte, codePage);
            } else {
                const size_t length = CharsetCharLength(bytes, at, charset);
                for (const char16_t unit : CharsetToWide(std::string_view(bytes).substr(at, length), charset)) {
                    letters += unit;
                }
                at += length - 1;
                continue;
            }
            letters += letter;
        }
        bytes.clear();
    };
    for (const char32_t c : read) {
        if (c >= kListTextByte && c != kListTextNoLetter) {
            bytes += char(c - kListTextByte);
            continue;
        }
        endBytes();
        letters += c;
    }
    endBytes();
    return letters;
}

void TRtRtfReader::TakeListTexts(TNumberingLevel& level, const std::u32string& before, const std::u32string& after,
                                 size_t limit, const std::u16string& shownAbove) const {
    const bool signs = std::any_of(before.begin(), before.end(), IsSign) || std::any_of(after.begin(), after.end(), IsSign);
    const TRtFontEntry* own = level.ownFont >= 0 ? &Header->Fonts[size_t(level.ownFont)] : nullptr;
    const bool symbolFont = own && (own->charset == gdi::SYMBOL_CHARSET || IsSymbolFontName(own->name));
    // Only a bullet shows in a font of its own; a number's text shows in the text's font.
    level.signs = signs && symbolFont && level.kind == rt_bullet;
    if (level.signs) {
        // The signs of the level's symbol font, drawn in it: its bytes (a
        // letter by its code there too where ASCII holds it).
        const auto bytesOf = [](const std::u32string& text) {
            std::string bytes;
            for (const char32_t c : text) {
                if (c != kListTextNoLetter) bytes += IsSign(c) ? char(c & 0xFF) : c < 0x80 ? char(c) : '?';
            }
            return bytes;
        };
        level.textBefore = bytesOf(before);
        level.textAfter = bytesOf(after);
        level.charset = gdi::ANSI_CHARSET;
        return;
    }
    // Letters, in the charset that holds them: a bullet's sign that no symbol
    // font of the list draws is none (a font the table lacks, a font of
    // letters), a number's the Western letter of its byte, as it shows.
    const bool bullet = level.kind == rt_bullet;
    const auto shown = [bullet](std::u32string text) {
        std::erase_if(text, [bullet](char32_t c) { return (bullet && IsSign(c)) || c == kListTextNoLetter; });
        for (char32_t& c : text) c = IsSign(c) ? CharsetByteToUnicode(uint8_t(c & 0xFF), gdi::ANSI_CHARSET) : c;
        // Bytes that spell no letter (a lead byte alone) show as "?", as a
        // letter no code page holds does (one beyond 16 bits too).
        for (char32_t& c : text) c = c == U'\uFFFD' || c > 0xFFFF ? U'?' : c;
        return Utf16(text);
    };
    std::u16string letters[2] = {shown(before), shown(after)};
    // Where the level shows the numbers of levels above, their letters are of its text too.
    level.charset = CharsetOfListLetters(letters[0] + letters[1] + shownAbove);
    // A text keeps no more letters than a reading of it takes (a numbering
    // group's): a letter its code page spells with a tone mark counts two.
    for (int part = 0; part < 2; ++part) {
        std::string& bytes = part == 0 ? level.textBefore : level.textAfter;
        bytes = WideToCharset(letters[part], level.charset);
        while (limit > 0 && CharsetToWide(bytes, level.charset).size() > limit) {
            letters[part].pop_back();
            bytes = WideToCharset(letters[part], level.charset);
        }
    }
    if (level.kind != rt_bullet) return;
    // A bullet of letters shows them in its paragraph's font, which holds
    // them, and one without a letter (a bullet that names none, "\u0", as
    // LibreOffice writes a bullet of a picture) the round bullet.
    level.font.clear();
    if (level.textBefore.empty() && level.textAfter.empty()) {
        level.textBefore = "\x95";
        level.charset = gdi::ANSI_CHARSET;
    }
}

int32_t TRtRtfReader::NumberingStyleOf(const TNumberingLevel& level, int32_t group) {
    TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    // No size is the paragraph's size, as the writer leaves it out, and an
    // indent of 0 hangs by none: a style with a size or an indent of its own
    // is another style. An indent left out takes that of any style that fits.
    const int32_t number = styles.FindOrAddStyle(TRtNumberStyle(level.kind), level.textBefore, level.level, group,
                                                 level.usePrev, level.size, level.indent, level.font,
                                                 level.textAfter, TZeroMeans::Zero, TRtNumberFollow(level.follow),
                                                 level.charset);
    if (level.indentLeft || level.indentFirst) {
        if (TRtRTFNumberingStyle* style = styles.FindStyle(number, 0)) {
            style->IndentLeft = level.indentLeft;
            style->IndentFirst = level.indentFirst;
        }
    }
    return number;
}

int32_t TRtRtfReader::OutlineStyleOf(const TNumberingLevel& level) {
    TRtRTFNumberingStyle& style = *Text->NumberStyles().GetGroupStyle(1, level.level);
    if (!(style.Locked & rtLoadDoesNotOverride)) {
        // A paragraph's numbering group that names no kind leaves the level's.
        if (level.kindGiven) {
            style.Style = TRtNumberStyle(level.kind);
            outlineKindsGiven_ |= 1u << style.LevelInGroup;
        }
        style.TextB = level.textBefore;
        style.TextA = level.textAfter;
        style.Font = level.font;
        style.Charset = level.charset;
        style.UsePrev = level.usePrev;
        style.Follow = TRtNumberFollow(level.follow);
        if (level.size > 0) style.Size = level.size;
        if (level.indent > 0) style.Indent = level.indent;
        if (level.indentLeft || level.indentFirst) {
            style.IndentLeft = level.indentLeft;
            style.IndentFirst = level.indentFirst;
        }
    }
    return style.Number;
}

void TRtRtfReader::EndNumberingGroup() {
    if (Header->HasLoadOption(loOnlyListText)) return;
    const bool outline = numbering_.level >= 1 && !Header->HasLoadOption(loIgnoreOutlineStyles);
    TakeListTexts(numbering_, ListTextLetters(numbering_.readBefore, numbering_),
                  ListTextLetters(numbering_.readAfter, numbering_), kMaxNumberText);
    if (numberingSection_) {
        // The outline table defines group 1; no paragraph is numbered by it.
        if (outline) OutlineStyleOf(numbering_);
        return;
    }
    TakeEngineBullet(numbering_, std::any_of(numbering_.readBefore.begin(), numbering_.readBefore.end(), IsSign));
    numberingGivenInPar_ = true;
    State.listAfterNumbering = false;
    // An outline level takes its kind from the outline table or from the
    // paragraph's group; RTF gives none to a level that neither names, and
    // its paragraph is not numbered (text put in takes the text's own level).
    if (outline && !numbering_.kindGiven && IntoEmptyText && !(outlineKindsGiven_ & (1u << numbering_.level))) return;
    TParagraph& p = State.props;
    p.numberStyle = int16_t(outline ? OutlineStyleOf(numbering_) : NumberingStyleOf(numbering_));
    p.numberLevel = uint8_t(numbering_.level);
    p.numberStart = int16_t(numbering_.start > 1 ? numbering_.start : 0);
}

// A level text holds a byte below 32 for each level's number it shows. The
// numbers of levels above its own make the level one that shows them too
// (the engine puts each such level's text in front, with what stands after
// its number); the level keeps the text around its own number.
void TRtRtfReader::TakeLevelText(TNumberingLevel& level, const std::u32string& text, std::u32string& before,
                                 std::u32string& after) const {
    const auto isPlace = [](char32_t c) { return c < 32; };
    size_t place = text.find(char32_t(level.level - 1));
    if (place == text.npos) {
        const auto last = std::find_if(text.rbegin(), text.rend(), isPlace);
        if (last == text.rend()) {
            before = text;
            return;
        }
        place = size_t(text.rend() - last) - 1;
    }
    size_t from = 0;
    const auto above = std::find_if(text.rbegin() + std::ptrdiff_t(text.size() - place), text.rend(), isPlace);
    if (above != text.rend()) {
        level.usePrev = true;
        from = size_t(text.rend() - above);
        const size_t upper = *above;
        const std::vector<TNumberingLevel>& levels = lists_.back().levels;
        // What stands after the number above is that level's own.
        if (upper < levels.size()) {
            const TNumberingLevel& shown = levels[upper];
            std::u32string own;
            if (shown.signs) {
                for (const char c : shown.textAfter) own += kSymbolAreaFirst - 0x20 + uint8_t(c);
            } else {
                for (const char16_t c : CharsetToWide(shown.textAfter, shown.charset)) own += c;
            }
            // A symbol font's sign of an ASCII byte is that byte's letter there (the "." the level's text
            // repeats after the number above, in the level's own symbol font).
            const auto plain = [](std::u32string letters) {
                for (char32_t& c : letters) c = IsSign(c) && (c & 0xFF) < 0x80 ? (c & 0xFF) : c;
                return letters;
            };
            if (plain(text.substr(from, place - from)).starts_with(plain(own))) from += own.size();
        }
    }
    before = text.substr(from, place - from);
    const auto afterPlace = text.begin() + std::ptrdiff_t(place) + 1;
    after.assign(afterPlace, std::find_if(afterPlace, text.end(), isPlace));
}

void TRtRtfReader::EndListLevel() {
    if (lists_.empty() || lists_.back().levels.size() >= size_t(kMaxLevels)) return;
    TNumberingLevel level = numbering_;
    // The level text: its length, then the text with a byte below 32 for each
    // level's number; the text around this level's own number is kept.
    std::u32string before, after;
    bool coded = false;
    if (level.levelLength >= 0) {
        coded = std::any_of(level.readLevel.begin(), level.readLevel.end(), IsSign);
        const std::u32string letters = ListTextLetters(level.readLevel, level);
        const std::u32string text = letters.substr(0, size_t(level.levelLength));
        TakeLevelText(level, text, before, after);
        // A level text without a place for a number (a bullet that Apache FOP
        // gives no kind) shows no number, whatever kind the level names.
        const bool placed = std::any_of(text.begin(), text.end(), [](char32_t c) { return c < 32; });
        if (!placed && level.kind != rt_bullet) level.kind = rt_none;
    }
    std::u16string shownAbove;
    for (const TNumberingLevel& above : lists_.back().levels) {
        if (!level.usePrev || above.signs) continue;
        for (const std::string* text : {&above.textBefore, &above.textAfter}) shownAbove += CharsetToWide(*text, above.charset);
    }
    TakeListTexts(level, before, after, 0, shownAbove);
    level.readLevel.clear();
    TakeEngineBullet(level, coded);
    lists_.back().levels.push_back(std::move(level));
}

int32_t TRtRtfReader::ListStyle(int32_t override, int32_t level) {
    const int64_t key = int64_t(override) * 16 + level;
    if (const auto found = listStyles_.find(key); found != listStyles_.end()) return found->second;
    int32_t style = 0;
    if (const TListOverride* entry = FindOverride(override); entry && entry->listGiven) {
        const int32_t id = entry->listId;
        const auto list = std::find_if(lists_.begin(), lists_.end(), [id](const TListRead& l) { return l.id == id; });
        if (list != lists_.end() && !list->levels.empty()) {
            TNumberingLevel chosen = list->levels[std::min(size_t(level), list->levels.size() - 1)];
            chosen.level = level + 1;
            const int32_t group = GroupOfList(*list);
            style = group == 1 ? OutlineStyleOf(chosen) : NumberingStyleOf(chosen, group);
            listStarts_[style] = chosen.start;
        }
    }
    listStyles_.emplace(key, style);
    return style;
}

bool TRtRtfReader::OwnNumberingAtLevel(const TParagraph& props) const {
    if (State.listOverride <= 0 || props.numberStyle == 0 || Header->HasLoadOption(loOnlyListText)) return false;
    const TListOverride* entry = FindOverride(State.listOverride);
    if (!entry || !entry->listGiven) return false;
    if (entry->listId < kOwnNumberingListId || entry->listId - kOwnNumberingListId >= kOwnNumberingListIds) return false;
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindStyle(props.numberStyle, 0);
    return style && style->Group == 0;
}

const TRtRtfReader::TListOverride* TRtRtfReader::FindOverride(int32_t number) const {
    const auto named = std::find_if(overrides_.begin(), overrides_.end(),
                                    [number](const TListOverride& entry) { return entry.number == number; });
    if (named != overrides_.end()) return &*named;
    // An entry that gives no number is named by its place.
    if (number < 1 || size_t(number) > overrides_.size() || overrides_[size_t(number - 1)].number != 0) return nullptr;
    return &overrides_[size_t(number - 1)];
}

int32_t TRtRtfReader::GroupOfList(TListRead& list) {
    if (list.group > 0) return list.group;
    // The writer gives the outline group's list this id (it writes the groups in order).
    if (list.id == kOutlineListId && !Header->HasLoadOption(loIgnoreOutlineStyles)) {
        list.group = 1;
        for (size_t i = 0; i < list.levels.size(); ++i) {
            TNumberingLevel level = list.levels[i];
            level.level = int32_t(i) + 1;
            OutlineStyleOf(level);
        }
        return 1;
    }
    const TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    int32_t largest = 0;
    for (int32_t i = 0; i < styles.Count(); ++i) largest = std::max(largest, styles.GetItem(i)->Group);
    list.group = largest + 1;
    // The group keeps every level of the list, used or not.
    for (size_t i = 0; i < list.levels.size(); ++i) {
        TNumberingLevel level = list.levels[i];
        level.level = int32_t(i) + 1;
        NumberingStyleOf(level, list.group);
    }
    return list.group;
}

namespace {

// The style of a numbering group's level that numbers a paragraph, or none.
const TRtRTFNumberingStyle* LevelStyleOf(const TRtRTFNumberingStyleCollection& styles, const TParagraph& par) {
    const TRtRTFNumberingStyle* style = par.numberStyle ? styles.FindParStyle(par) : nullptr;
    if (!style || style->Group <= 0 || style->LevelInGroup < 1 || style->LevelInGroup > kMaxLevels) return nullptr;
    return style;
}

}  // namespace

// A list level written has one start number, that of the body's first
// paragraph of the level, and every text starts counting the level there:
// at its first paragraph of the level and after each one of a level above.
// An outline paragraph and a list paragraph of one level, or outline
// paragraphs that restart a level at other numbers, are read so too.
void TRtRtfReader::TakeOneStartPerLevel() {
    const bool listTableWritten = !Header->HasStoreOption(soNoOutlineStyleTable) &&
                                  !Header->HasStoreOption(soOldStyleOutlineStyleTable) &&
                                  !Header->HasStoreOption(soOnlyNumberCompatibilityText);
    if (!IntoEmptyText || !listTableWritten) return;
    const TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    std::map<std::pair<int32_t, int32_t>, int16_t> levelStarts;
    for (const TParagraph* p = Text->FirstPar(); p; p = p->next) {
        if (const TRtRTFNumberingStyle* style = LevelStyleOf(styles, *p)) {
            levelStarts.try_emplace({style->Group, style->LevelInGroup}, p->numberStart);
        }
    }
    const auto startLevels = [&](TParagraph* chain) {
        std::map<int32_t, uint32_t> running;
        for (TParagraph* p = chain; p; p = p->next) {
            const TRtRTFNumberingStyle* style = LevelStyleOf(styles, *p);
            if (!style) continue;
            uint32_t& levels = running[style->Group];
            const uint32_t bit = 1u << style->LevelInGroup;
            const bool starts = !(levels & bit);
            levels = (levels & (bit - 1)) | bit;
            const auto start = levelStarts.find({style->Group, style->LevelInGroup});
            p->numberStart = starts && start != levelStarts.end() && start->second > 1 ? start->second : 0;
        }
    };
    startLevels(Text->FirstPar());
    for (const auto& item : Text->HeaderFooters().Items()) startLevels(item->Paragraphs());
}

// ---- the style sheet

void TRtRtfReader::BeginStyleSheet() {
    State.destination = TDestination::StyleSheet;
    styleSheetDepth_ = Groups.size();
    // Each entry starts from plain text and a plain paragraph.
    State.props = TParagraph{};
    const uint32_t keep = State.attr.style & afsBookmark;
    State.attr = TAttr{};
    State.attr.style = keep;
    State.attr.font = uint8_t(fontMap_[0]);
    State.attr.size = UnsizedTextSize;
    styleNumber_ = 0;
    styleIsParagraph_ = true;
    styleText_.clear();
    styleBasedOn_ = -1;
    styleNext_ = -1;
}

namespace {

// The name of a style entry: its text up to the first ";", trimmed. A NUL
// byte ends it too: the text's style names end there.
std::string StyleEntryName(const std::string& text, size_t limit) {
    std::string name = text.substr(0, text.find_first_of(std::string_view(";\0", 2)));
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Cut to its longest length, the name ends without blanks all the same.
    name = name.substr(first, std::min(name.find_last_not_of(' ') - first + 1, limit));
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

}  // namespace

void TRtRtfReader::EndStyleEntry() {
    // Character and section styles are not taken; a paragraph style without
    // \s is style 0, the normal style. An entry without a name is no style
    // (doxygen writes its page's measures so, beside its normal style). A
    // style sheet after the first leaves the styles already defined as they
    // are: paragraphs may have taken them.
    const bool defined = styles_.count(styleNumber_) != 0;
    const bool named = !StyleEntryName(styleText_, kMaxStyleName).empty();
    if (styleIsParagraph_ && named && !(styleSheetEnded_ && defined) && (styles_.size() < kMaxStyles || defined)) {
        TStyleDef& def = styles_[styleNumber_];
        def.attr = State.attr;
        def.props = State.props;
        // A border that shows no line is none: the writing has no words for it.
        if (!(def.props.border.flags & bfOn)) def.props.border = {};
        def.props.border.Normalize();
        def.name = StyleEntryName(styleText_, kMaxStyleName);
        def.basedOn = styleBasedOn_ == styleNumber_ ? -1 : styleBasedOn_;
        def.basedOnNumber = def.basedOn;
        def.nextNumber = styleNext_;
        def.given = styleGiven_;
    }
    styleGiven_ = {};
    ResetBorderSides();
    styleNumber_ = 0;
    styleIsParagraph_ = true;
    styleText_.clear();
    styleBasedOn_ = -1;
    styleNext_ = -1;
}

void TRtRtfReader::InheritStyle(TStyleDef& def, size_t depth) {
    const auto base = styles_.find(def.basedOn);
    def.basedOn = -1;
    // A style based on one its sheet does not define is based on none, also
    // when a later sheet defines that one.
    if (base == styles_.end()) def.basedOnNumber = -1;
    if (base == styles_.end() || depth >= styles_.size()) return;
    TStyleDef& from = base->second;
    if (from.basedOn >= 0) InheritStyle(from, depth + 1);
    // What the style does not give itself comes from the style it is based on.
    const TStyleGiven& given = def.given;
    TAttr& a = def.attr;
    a.style |= from.attr.style & ~given.styleBits;
    if (!given.font) a.font = from.attr.font;
    if (!given.size) a.size = from.attr.size;
    if (!given.textColor) a.textColor = from.attr.textColor;
    if (!given.backColor) a.backColor = from.attr.backColor;
    const TParagraph none;
    TParagraph& p = def.props;
    const TParagraph& q = from.props;
    const auto inherit = [&given](uint32_t bit, auto& mine, const auto& theirs) {
        if (!(given.props & bit)) mine = theirs;
    };
    inherit(kGivenFirstIndent, p.firstIndent, q.firstIndent);
    inherit(kGivenLeftIndent, p.leftIndent, q.leftIndent);
    inherit(kGivenRightIndent, p.rightIndent, q.rightIndent);
    inherit(kGivenSpaceBefore, p.spaceBefore, q.spaceBefore);
    inherit(kGivenSpaceAfter, p.spaceAfter, q.spaceAfter);
    inherit(kGivenAlignment, p.align, q.align);
    inherit(kGivenTabs, p.tabs, q.tabs);
    if (!(given.props & kGivenLineSpacing)) {
        p.lineSpacing = q.lineSpacing;
        p.flags = (p.flags & ~pfMultSpacing) | (q.flags & pfMultSpacing);
    }
    // A style that names no side, box or "none" has the border of its base.
    inherit(kGivenBorder, p.border, q.border);
    // Shading has no "off" of its own here: unset means inherited.
    if (p.shadingColor == none.shadingColor) p.shadingColor = q.shadingColor;
    if (p.shadingPercent == none.shadingPercent) p.shadingPercent = q.shadingPercent;
    p.flags |= q.flags & pfKeepTogether;
    if (!(given.props & kGivenWidowControl)) p.flags = (p.flags & ~pfWidowControl) | (q.flags & pfWidowControl);
    // What the style gives is now also what its base gives.
    TStyleGiven& all = def.given;
    all.styleBits |= from.given.styleBits;
    all.font |= from.given.font;
    all.size |= from.given.size;
    all.textColor |= from.given.textColor;
    all.backColor |= from.given.backColor;
    all.props |= from.given.props;
}

void TRtRtfReader::EndStyleSheet() {
    for (auto& [number, def] : styles_) {
        if (def.basedOn >= 0) InheritStyle(def, 0);
    }
    // The names join the text's style names in the order of their numbers,
    // so that a text written with its names reads back with the same ones.
    std::vector<std::pair<int32_t, TStyleDef*>> ordered;
    for (auto& [number, def] : styles_) ordered.emplace_back(number, &def);
    std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const bool addNames = !Header->HasLoadOption(loDontAddReadParagraphStyleNames);
    for (auto& [number, def] : ordered) {
        if (def->name.empty()) continue;
        def->nameIndex = addNames ? Text->FindOrAddName(def->name.c_str()) : Text->FindName(def->name);
        if (def->nameIndex <= 0) continue;
        // A name is one style: that of the first definition to give it (the
        // lowest number of a sheet). A paragraph that names another
        // definition of it gets what that style gives, as the text keeps it.
        const auto [owner, claimed] = nameOwners_.try_emplace(def->nameIndex, number);
        if (claimed || owner->second == number) continue;
        const TStyleDef& style = styles_.at(owner->second);
        def->attr = style.attr;
        def->props = style.props;
        def->given = style.given;
    }
    KeepStyleSheet();
    styleSheetEnded_ = true;
}

const TRtRtfReader::TStyleDef* TRtRtfReader::NameOwner(int32_t nameIndex) const {
    const auto owner = nameOwners_.find(nameIndex);
    if (owner == nameOwners_.end()) return nullptr;
    const auto def = styles_.find(owner->second);
    return def == styles_.end() ? nullptr : &def->second;
}

bool TRtRtfReader::StyleBasedOnItself(int32_t number) const {
    int32_t at = number;
    for (size_t steps = 0; steps <= styles_.size(); ++steps) {
        const auto found = styles_.find(at);
        if (found == styles_.end()) return false;
        at = found->second.basedOnNumber;
        if (at == number) return true;
        if (at < 0) return false;
    }
    return false;
}

namespace {

// Styles of one name stand as one, so a chain of styles based on others may
// come back to where it starts by their names: the style it starts at is
// then based on none, as a style based on itself is.
void BreakBasedOnLoops(std::map<int32_t, TRtReadParagraphStyle>& sheet) {
    std::map<std::string, TRtReadParagraphStyle*> byName;
    for (auto& [index, style] : sheet) byName.emplace(style.name, &style);
    for (auto& [index, style] : sheet) {
        std::string at = style.basedOn;
        for (size_t steps = 0; !at.empty() && steps <= sheet.size(); ++steps) {
            if (at == style.name) {
                style.basedOn.clear();
                break;
            }
            const auto found = byName.find(at);
            at = found == byName.end() ? std::string() : found->second->basedOn;
        }
    }
}

}  // namespace

void TRtRtfReader::KeepStyleSheet() {
    // A style goes by its name as the text keeps it: that of the first
    // definition to give it, whose letters another may give in other case.
    const auto nameOf = [this](int32_t number) {
        const auto found = styles_.find(number);
        if (found == styles_.end()) return std::string();
        return found->second.nameIndex > 0 ? Text->GetNameByIndex(found->second.nameIndex) : found->second.name;
    };
    for (const auto& [number, def] : styles_) {
        if (def.nameIndex <= 0 || NameOwner(def.nameIndex) != &def) continue;
        TRtReadParagraphStyle style;
        style.name = nameOf(number);
        style.basedOn = StyleBasedOnItself(number) ? std::string() : nameOf(def.basedOnNumber);
        style.next = def.nextNumber == number ? std::string() : nameOf(def.nextNumber);
        style.attr = def.attr;
        style.props = def.props;
        // Text pasted into a text keeps the styles that text has.
        if (IntoEmptyText) {
            Text->StyleSheet().insert_or_assign(def.nameIndex, std::move(style));
        } else {
            Text->StyleSheet().try_emplace(def.nameIndex, std::move(style));
        }
    }
    BreakBasedOnLoops(Text->StyleSheet());
}

// A style gives the look it defines (itself or through the styles it is
// based on); the rest of the look in force stays, as "\pard" leaves it, and
// so does the look given since the last "\plain".
void TRtRtfReader::TakeStyleLook(const TStyleDef& style) {
    const TStyleGiven& own = State.lookGiven;
    const TStyleGiven& given = style.given;
    TAttr& a = State.attr;
    const uint32_t bits = given.styleBits & ~own.styleBits;
    a.style = (a.style & ~bits) | (style.attr.style & bits);
    if (given.font && !own.font) a.font = style.attr.font;
    if (given.size && !own.size) a.size = style.attr.size;
    if (given.textColor && !own.textColor) a.textColor = style.attr.textColor;
    if (given.backColor && !own.backColor) a.backColor = style.attr.backColor;
}

bool TRtRtfReader::StyleAction(int32_t action, int32_t value) {
    const bool inSheet = State.destination == TDestination::StyleSheet;
    switch (action) {
    case 90:  // s
        if (inSheet) {
            styleNumber_ = value;
            return true;
        }
        if (const auto found = styles_.find(value); found != styles_.end()) {
            TakeStyleLook(found->second);
            const TParagraph& style = found->second.props;
            TParagraph& p = State.props;
            p.style = value == 0 ? 0 : found->second.nameIndex;
            // Properties given before the number in the same paragraph stay.
            const auto take = [this](uint32_t given) { return !(State.propsGiven & given); };
            if (take(kGivenFirstIndent)) p.firstIndent = style.firstIndent;
            if (take(kGivenLeftIndent)) p.leftIndent = style.leftIndent;
            if (take(kGivenRightIndent)) p.rightIndent = style.rightIndent;
            if (take(kGivenSpaceBefore)) p.spaceBefore = style.spaceBefore;
            if (take(kGivenSpaceAfter)) p.spaceAfter = style.spaceAfter;
            if (take(kGivenLineSpacing)) {
                p.lineSpacing = style.lineSpacing;
                p.flags |= style.flags & pfMultSpacing;
            }
            if (take(kGivenAlignment)) p.align = style.align;
            if (take(kGivenBorder)) p.border = style.border;
            if (take(kGivenShading)) {
                p.shadingColor = style.shadingColor;
                p.shadingPercent = style.shadingPercent;
            }
            // A paragraph left without tab stops of its own (those given in
            // a group that has ended) has its style's, as a writing of it reads.
            if (style.tabs && (take(kGivenTabs) || !p.tabs)) p.tabs = style.tabs;
            p.flags |= style.flags & pfKeepTogether;
            // Widow control is the style's; a style that says nothing of it
            // has none, but for the normal style, which has the text's.
            if (take(kGivenWidowControl) && (value != 0 || (found->second.given.props & kGivenWidowControl))) {
                p.flags = (p.flags & ~pfWidowControl) | (style.flags & pfWidowControl);
            }
        }
        // A number the style sheet does not define names no style.
        return true;
    case 98:  // cs
    case 99:  // ds
        if (inSheet) {
            styleNumber_ = value;
            styleIsParagraph_ = false;
        }
        return true;
    case 94:  // sbasedon
        if (inSheet) styleBasedOn_ = value;
        return true;
    case 95:  // snext
        if (inSheet) styleNext_ = value;
        return true;
    case 93: return true;  // additive
    default: return false;
    }
}
