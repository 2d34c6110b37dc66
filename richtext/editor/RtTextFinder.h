#pragma once
// TRtTextFinder: searches the paragraph chain of a rich text for a pattern,
// forward or backward, with case folding, whole words, one wildcard that
// splits the pattern into a head and a tail (further wildcards match one
// character), attribute conditions and a skip mask, and replaces what it
// found. Positions are absolute character indexes over the whole text in
// which every paragraph end counts as one character.
//
// The text keeps its characters as bytes of each font's charset; the finder
// compares them as the letters they stand for, read by the text's one rule
// (TRtLetterEdges: a double-byte letter's two bytes, a Vietnamese letter and
// its tone mark are one letter), so a pattern finds a letter whatever code
// page its font variant uses, and a match starts and ends where letters do.
// A letter and its combining marks compare as one, composed; the pattern is
// taken as the text takes letters (decomposed letters composed). Patterns
// given as std::string are Windows-1252 text; the wide forms take any
// character.

#include "richtext/model/Attr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TRtRTFText;
struct TParagraph;

// Attribute switches: which properties a character must share with the
// comparison attribute.
constexpr uint16_t rtfsFont = 0x0001;
constexpr uint16_t rtfsSize = 0x0002;
constexpr uint16_t rtfsBold = 0x0004;
constexpr uint16_t rtfsUnderline = 0x0008;
constexpr uint16_t rtfsHidden = 0x0010;
constexpr uint16_t rtfsItalic = 0x0020;
constexpr uint16_t rtfsHyperlink = 0x0040;
constexpr uint16_t rtfsBookmark = 0x0080;
constexpr uint16_t rtfsTextColor = 0x0100;
constexpr uint16_t rtfsBackColor = 0x0200;
constexpr uint16_t rtfsObject = 0x0400;
constexpr uint16_t rtfsInsertPoint = 0x0800;
constexpr uint16_t rtfsFootnote = 0x1000;

// Patterns, heads and tails are cut to this many characters.
constexpr size_t kRtMaxPatternLength = 255;

class TRtTextFinder {
public:
    TRtTextFinder() = default;
    virtual ~TRtTextFinder() = default;
    TRtTextFinder(const TRtTextFinder&) = delete;
    TRtTextFinder& operator=(const TRtTextFinder&) = delete;

    // Binds the finder to a text (null: none) and resets it.
    void SetText(TRtRTFText* text);
    TRtRTFText* Text() const { return text_; }

    // ================= options
    bool MatchCase = false;
    char Wildcard = 0;  // 0: none
    char WordStop = 0;  // a wildcard-only part of the pattern stops here
    bool WildcardStopsAtDelimiters = false;
    bool BlankDelimited = false;  // delimiters are only the characters below 33
    bool HiddenAndObjectsEndWords = false;
    bool WholeWord = false;
    uint32_t SkipMask = 0;       // characters with such style bits are stepped over
    uint16_t AttrSwitches = 0;   // rtfs... bits
    TAttr CompareAttr;
    int32_t ObjectId = 0;        // with the object, insert-point or footnote switch (0: any)
    bool KeepPosition = false;   // Next/Prior/ReplaceAll continue from the stored paragraph
    // Asked every 30 replacements of ReplaceAll; true ends the run.
    std::function<bool()> AbortRequested;

    // ================= virtual operations
    // Moves to an absolute index (0: Reset); returns the start of the
    // paragraph that holds it. Beyond the text no paragraph is current.
    virtual int32_t SetPosition(int32_t index);
    virtual bool FindForward(std::u16string_view pattern);
    virtual bool FindBackward(std::u16string_view pattern);
    // Compares a character of the text with one of the pattern (both Unicode).
    virtual bool CharMatches(char32_t textChar, char32_t patternChar, const TAttr* compare, const TAttr* charAttr) const;
    virtual bool IsDelimiter(char32_t ch) const;
    // Searches forward from the end of the last match.
    virtual bool Next(std::u16string_view pattern);
    // Replaces every match from the end of the last match on; the count.
    virtual int32_t ReplaceAll(std::u16string_view pattern, std::u16string_view replacement);
    // Searches backward for a match that ends before the last match.
    virtual bool Prior(std::u16string_view pattern);
    virtual void Clear();

    // The same with Windows-1252 patterns.
    bool FindForward(const std::string& pattern);
    bool FindBackward(const std::string& pattern);
    bool Next(const std::string& pattern);
    int32_t ReplaceAll(const std::string& pattern, const std::string& replacement);
    bool Prior(const std::string& pattern);

    void Reset();
    // Replaces the last match by the text, in the attribute of its first
    // character; a character its font's charset lacks goes into a variant of
    // the font that holds it (dropped when none does).
    void Replace(std::u16string_view text);
    void Replace(const std::string& text);

    bool Found() const { return found_; }
    int32_t FoundPosition() const { return found_ ? foundPos_ : 0; }
    int32_t FoundLength() const { return found_ ? foundLength_ : 0; }
    std::string FoundText() const;
    const TAttr& FoundAttr() const { return foundAttr_; }
    int32_t ReplaceCount() const { return replaceCount_; }
    const std::u16string& Pattern() const { return pattern_; }
    const std::u16string& ReplaceText() const { return replaceText_; }
    bool Backward() const { return backward_; }
    TParagraph* CurrentParagraph() const { return par_; }
    int32_t CurrentOffset() const { return offset_; }

private:
    struct TParView;
    struct TPatternLetters;
    struct TSplit;

    TRtRTFText* text_ = nullptr;
    TParagraph* par_ = nullptr;
    int32_t offset_ = 0;
    int32_t parStart_ = 0;
    bool found_ = false;
    int32_t foundPos_ = 0;
    int32_t foundLength_ = 0;
    TAttr foundAttr_;
    std::u16string replaceText_;
    std::u16string pattern_;
    bool backward_ = false;
    int32_t replaceCount_ = 0;

    TSplit SplitPattern(std::u16string_view pattern) const;
    // Matches count in letters of the paragraph's view (TParView): where a
    // match of the whole pattern starting at letter `at` ends (-1: none).
    int32_t MatchAt(TParView& view, const TSplit& split, int32_t at, int32_t& start) const;
    int32_t MatchPart(TParView& view, const TPatternLetters& part, int32_t at) const;
    int32_t FindPart(TParView& view, const TPatternLetters& part, int32_t from) const;
    bool LetterMatches(const TParView& view, int32_t k, std::u16string_view letter) const;
    int32_t ExtendWord(TParView& view, int32_t at, bool headEmpty, int32_t& start) const;
    bool WordStartsAt(TParView& view, int32_t k) const;
    bool WordEndsAt(TParView& view, int32_t k) const;
    bool AttrMatches(const TAttr& compare, const TAttr& attr) const;
    void TakeMatch(TParView& view, int32_t start, int32_t end);
    bool MoveBehindMatch();
};
