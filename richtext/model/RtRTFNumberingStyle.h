#pragma once
// Numbering styles: bullets, numbers and outline numbers of paragraphs. A
// paragraph refers to a style by its Number (and, in an outline group, a
// level); the text's TRtRTFNumberingStyleCollection keeps the styles.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TRtRTFText;
struct TParagraph;

enum TRtNumberStyle : uint8_t { rt_none, rt_bullet, rt_lg_a, rt_a, rt_lg_i, rt_i, rt_1 };

// What follows a paragraph's number before its text, as RTF's list levels
// say it ("\levelfollow"): a tab (to the hanging indent), a blank, or nothing.
enum TRtNumberFollow : uint8_t { rtFollowTab = 0, rtFollowBlank = 1, rtFollowNothing = 2 };

// TRtRTFNumberingStyleLocked, as bit masks.
constexpr uint8_t rtClearDoesNotDelete = 0x01;
constexpr uint8_t rtLoadDoesNotOverride = 0x02;

constexpr int32_t kFirstFreeStyleNumber = 20;

// What a size or indent of 0 asks FindOrAddStyle for: a style of any size or
// indent (a caller with none in mind), or exactly 0, the paragraph's size or
// no hanging indent (what a text read says); one below 0 always asks for any.
enum class TZeroMeans : uint8_t { Any, Zero };

// The number text of a style: letters continue "aa", "ab" ... "az", "ba"
// after "z" (up to "zz" for 702; numbers are taken modulo 702); roman
// numbers are taken modulo 100 and written with l and x only.
std::string NumberToText(int32_t number, TRtNumberStyle style);

// The sign a text font has for the bullet a common symbol font gives as
// that byte (Wingdings' squares and diamonds, else the round bullet): what
// a bullet shows where its own font is not installed.
char16_t BulletInTextFont(char symbol);

class TRtRTFNumberingStyle;
// Whether a paragraph's number (GetNumberText's bytes) is a bullet of a font
// of its own, drawn in that font where it is installed.
bool NumberInItsOwnFont(const TRtRTFNumberingStyle* style);
// Whether such a number is drawn in its font: where the system has a face of
// that very name (`face`, the face it gives for the font's name). Where
// another face stands in for it (fontconfig's for "Symbol" or "WingDings")
// the number shows as its letters in the text's font. The editor and the
// label draw it by this one rule.
bool NumberDrawnInItsOwnFont(const TRtRTFNumberingStyle* style, std::string_view face);
// The same for a number's font given by its name (a label's list label).
bool OwnFontDrawsNumber(std::string_view font, std::string_view face);
// The letters a paragraph's number shows in the font of the paragraph's
// text: a bullet of a font of its own as the text font's sign for it, a
// number as its bytes in the style's charset. The editor and the label show
// them so.
std::u16string NumberLettersInTextFont(const TRtRTFNumberingStyle* style, const std::string& number);

class TRtRTFNumberingStyleCollection;

class TRtRTFNumberingStyle {
public:
    int32_t Counter = 0;  // scratch of UpdateNumbering
    std::string TextB;    // before the number (for bullets the bullet itself)
    std::string TextA;    // after the number
    std::string Font;     // empty: the paragraph's
    int32_t Size = 0;     // points; 0: the paragraph's
    TRtNumberStyle Style = rt_none;
    int32_t Indent = 0;   // twips: the hanging indent of the number
    bool UsePrev = false;
    uint8_t Locked = 0;
    int32_t Number = 0;
    int32_t Group = 0;    // 0: a plain list style
    int32_t LevelInGroup = 0;
    int32_t IndentLeft = 0;
    int32_t IndentFirst = 0;
    int32_t Extra = 0;
    TRtNumberFollow Follow = rtFollowTab;
    // The charset of TextB and TextA where the number shows in the text's
    // font (a list's own letters beyond Windows-1252: "№" in Cyrillic); a
    // bullet of a font of its own is that font's bytes.
    uint8_t Charset = 0;

    std::string Format(int32_t number) const { return TextB + NumberToText(number, Style) + TextA; }
    std::string GetDisplayName(const TRtRTFNumberingStyleCollection& collection) const;
    void Assign(const TRtRTFNumberingStyle& source);
};

class TRtRTFNumberingStyleCollection {
public:
    explicit TRtRTFNumberingStyleCollection(TRtRTFText* text) : text_(text) {}

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    TRtRTFNumberingStyle* GetItem(int32_t index) const;
    // A new style numbered 20 or one more than the largest number from 20 up.
    TRtRTFNumberingStyle& Add();
    void Delete(int32_t index);
    TRtRTFNumberingStyle* FindStyle(int32_t number, int32_t level) const;
    TRtRTFNumberingStyle* FindParStyle(const TParagraph& par) const;
    TRtRTFNumberingStyle* GetGroupStyle(int32_t group, int32_t level);
    int32_t FindOrAddStyle(TRtNumberStyle style, const std::string& textB, int32_t level, int32_t group,
                           bool usePrev, int32_t size, int32_t indent, const std::string& font,
                           const std::string& textA, TZeroMeans zero = TZeroMeans::Any,
                           TRtNumberFollow follow = rtFollowTab, uint8_t charset = 0);
    int32_t CollectGroupLevels(int32_t group);
    // The level table of the last CollectGroupLevels (levels 1 to 9 at 0 to 8).
    const std::array<TRtRTFNumberingStyle*, 9>& Levels() const { return levels_; }
    void Reset();
    void ResetDefaults(bool onlyWhenEmpty);
    TRtRTFText* Text() const { return text_; }
    void* Owner = nullptr;  // the editor

private:
    TRtRTFText* text_;
    std::vector<std::unique_ptr<TRtRTFNumberingStyle>> items_;
    std::array<TRtRTFNumberingStyle*, 9> levels_{};

    TRtRTFNumberingStyle* FindNumber(int32_t number) const;
    bool HasGroupLevels(int32_t group) const;
};
