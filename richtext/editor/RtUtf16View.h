#pragma once
// TRtUtf16View: the UTF-16 view of a stretch of one paragraph, the one
// translation between the text's code-page bytes and the UTF-16 units in
// which Qt counts text (input methods, the clipboard, drops and a
// composition laid into its line all go through it). A view holds whole
// letters as the text's one rule reads them (TRtLetterEdges): a double-byte
// letter's two bytes are one unit, and so is a Vietnamese letter kept as a
// base and a tone mark; an object is U+FFFC and
// a line break U+2028. Places go both ways: the unit a place stands at, and
// the place a unit starts at. Across paragraphs each paragraph end counts as
// one unit. Letters that come from Qt enter through Entering (composed into
// whole letters as far as a code page holds them) and leave through Leaving
// (composed as other programs expect them).

#include "foundation/WholeLetters.h"
#include "richtext/model/RtRTFText.h"

#include <QtCore/QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TRtEditText;
class TRtLetterEdges;

class TRtUtf16View {
public:
    // The letters of the paragraph from `before` bytes before a place to
    // `after` bytes after it (as far as the paragraph goes), widened to whole letters.
    TRtUtf16View(const TRtEditText& text, const TRtPosition& at, int64_t before, int64_t after);

    const std::u16string& Text() const { return text_; }
    int32_t Units() const { return int32_t(text_.size()); }
    // The place the view's first unit starts at, and whether that is its
    // paragraph's start; whether its last unit ends the paragraph.
    const TRtPosition& First() const { return first_; }
    bool FromParagraphStart() const { return fromParagraphStart_; }
    bool ToParagraphEnd() const { return toParagraphEnd_; }
    // The unit the place the view was made around stands at.
    int32_t Unit() const { return unit_; }
    // The unit a place of the stretch falls in or starts (a place inside a
    // letter counts as the letter's start), and the place a unit starts at.
    int32_t UnitOf(const TRtPosition& place) const;
    TRtPosition PlaceOfUnit(int32_t unit) const;

    // The units from one place to another at or after it (places at letter
    // edges), each paragraph end one more, without decoding the letters.
    static int64_t UnitsBetween(const TRtEditText& text, const TRtPosition& from, const TRtPosition& to);
    // The units before a place (at a letter's edge) in the whole text, each
    // paragraph end one: UnitsBetween from the text's start, counted in the
    // place's paragraph from the nearest line before it whose count the
    // text keeps (TLineStarts), so that questions after an edit near the
    // cursor cost the letters near it, not the paragraph's.
    static int64_t UnitsFromTextStart(const TRtEditText& text, const TRtPosition& at);
    // The place `units` units from a place (paragraph ends one each), cut
    // at the text's start and end and at a table cell's edges.
    static TRtPosition UnitsAway(const TRtEditText& text, TRtPosition at, int64_t units);

    // Letters from Qt as the text takes them (WholeLetters).
    static std::u16string Entering(std::u16string_view letters);
    // Calls take(letter, end) for each letter from Qt as the text takes it,
    // `end` one past its last unit in `letters` (ForEachWholeLetter).
    template <typename Take>
    static void ForEachEnteringLetter(std::u16string_view letters, Take&& take) {
        ForEachWholeLetter(letters, take);
    }
    // The text's letters as they go to other programs.
    static QString Leaving(const QString& text);

    // Places in a paragraph, counted in bytes.
    static TRtPosition BytesAway(TRtPosition at, int64_t bytes);
    // The same place as the end of the line before where it starts a line
    // (so that the bytes before it are in its own line), and as the start of
    // the next line where it ends one.
    static TRtPosition EndingLine(TRtPosition at);
    static TRtPosition StartingLine(TRtPosition at);
    static bool SamePlace(const TRtPosition& a, const TRtPosition& b);
    // The bytes from a place to one at or after it in the same paragraph.
    static int32_t BytesFrom(const TRtPosition& first, const TRtPosition& at);
    static TRtPosition ParagraphStartOf(TParagraph* par);
    static TRtPosition ParagraphEndOf(TParagraph* par);
    static int32_t OffsetOf(const TRtPosition& at);
    static TRtPosition PositionAt(TParagraph* par, int32_t offset);
    // Whether the paragraph holds the bytes from a place on.
    static bool Holds(TRtPosition at, std::string_view bytes);

private:
    TRtPosition first_;
    std::u16string text_;
    // Where each unit starts, in bytes from the first (one more entry: the stretch's length).
    std::vector<int32_t> starts_;
    bool fromParagraphStart_ = false;
    bool toParagraphEnd_ = false;
    int32_t unit_ = 0;
    uint8_t lastByte_ = 0;  // the first byte of the last letter

    void AddByte(TRtLetterEdges& edges, const TLine* line, uint32_t index, int32_t at);
    // UnitsBetween; plain: every byte read (a piece's lead bytes at its end not paired by turns).
    static int64_t UnitsCounted(const TRtEditText& text, const TRtPosition& from, const TRtPosition& to, bool plain);
};
