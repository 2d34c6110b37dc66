/*
 * Searches a text for a pattern, forwards or backwards, and replaces what it finds. A pattern is
 * split at its first wildcard into head and tail, and each paragraph is read into a view of whole
 * letters, so matching works on letter indexes while the results are byte offsets. MatchAt tries
 * one place, and TakeMatch stores the hit in the same position fields from which the next search
 * starts. Next, Prior and ReplaceAll first move that position off the last match. A match lies
 * within one paragraph.
 */
#include "richtext/editor/RtTextFinder.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/editor/RtEscapeFilter.h"
#include "richtext/editor/RtUtf16View.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtLetterEdges.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QChar>
#include <QtCore/QCoreApplication>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Case folding, with plain ASCII (most of any text) kept off the Unicode tables.
char32_t FinderFoldCase(char32_t c) {
    if (c < 128) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

}  // namespace

// The letters of one paragraph as the finder compares them, read in place
// through its pieces from a letter's edge on, as far as a search asks: by
// the text's one rule (TRtLetterEdges), each letter with the combining marks
// that join it (TRtRTFText::JoinsLetterBefore) composed into one where
// Unicode composes them, as they leave for other programs. Symbol fonts are
// compared by their bytes, as Windows-1252 text.
struct TRtTextFinder::TParView {
    struct Piece {
        const TLine* line;
        int32_t start;
    };
    struct Letter {
        int32_t start;  // its first byte in the paragraph
        int32_t unit;   // its first unit in `units`
    };
    const TRtRTFText& text;
    uint32_t skipMask;
    std::vector<Piece> pieces;
    int32_t length = 0;
    std::vector<Letter> letters;  // with one more, {length, units.size()}, once read to the end
    std::u16string units;
    // The piece PieceOf found last, kept as a first guess; mutable because const readers move it.
    mutable size_t last = 0;

    // Reads from the letter's edge at or before `from`, a letter or so before
    // it (for the word around it); `First` is the first letter at or after `from`.
    TParView(const TRtRTFText& t, const TParagraph* par, uint32_t mask, int32_t from = 0)
        : text(t), skipMask(mask), edges_(t) {
        for (const TLine* l = par->firstLine; l; l = l->next) {
            pieces.push_back({l, length});
            length += int32_t(l->Length());
        }
        from = std::clamp(from, 0, length);
        // Reading must begin on a letter's edge, or the second byte of a letter would be taken for
        // a first one. With single-byte letters and from = 10, origin becomes 9, so letter 0
        // starts at byte 9 and First is 1.
        int32_t origin = ClusterStart(from);
        if (origin > 0) origin = ClusterStart(origin - 1);
        read_ = origin;
        while (Has(first_) && letters[size_t(first_)].start < from) ++first_;
    }

    int32_t First() const { return first_; }
    // Whether letter k is there (read whole, with its marks).
    bool Has(int32_t k) {
        while (size_t(k) + 1 >= letters.size() && !done_) ReadOn();
        // A letter counts once the entry after it exists, because until then more marks could
        // still join it. That entry also gives the end of its units, so Units may be called for k
        // only after Has(k) was true.
        return size_t(k) + 1 < letters.size();
    }
    int32_t Start(int32_t k) const { return letters[size_t(k)].start; }
    std::u16string_view Units(int32_t k) const {
        return std::u16string_view(units).substr(size_t(letters[size_t(k)].unit),
                                                  size_t(letters[size_t(k) + 1].unit - letters[size_t(k)].unit));
    }
    char32_t Code(int32_t k) const { return units[size_t(letters[size_t(k)].unit)]; }
    TAttr AttrAt(int32_t k) const {
        // The first byte speaks for the whole letter; attributes of its marks are not looked at.
        // Skipped goes by the same byte.
        const int32_t i = Start(k);
        const Piece& p = PieceOf(i);
        return text.GetAttr(p.line, i - p.start);
    }
    bool Skipped(int32_t k) const {
        if (skipMask == 0) return false;
        const int32_t i = Start(k);
        const Piece& p = PieceOf(i);
        return (text.StyleAt(p.line, i - p.start) & skipMask) != 0;
    }

private:
    TRtLetterEdges edges_;
    int32_t read_ = 0;    // the next byte to read
    int32_t first_ = 0;
    bool done_ = false;
    size_t openUnits_ = 0;   // where the last letter's units start
    bool openMarks_ = false;  // the last letter has marks
    uint8_t openByte_ = 0;    // its first byte

    const Piece& PieceOf(int32_t i) const {
        if (!(pieces[last].start <= i && i < pieces[last].start + int32_t(pieces[last].line->Length()))) {
            size_t lo = 0;
            size_t hi = pieces.size();
            // Keeps pieces[lo].start <= i, with i before the start of pieces[hi] if there is one.
            // For starts 0, 40 and 90 and i = 50, lo goes to 1, then hi to 2, and piece 1 is the
            // answer.
            while (hi - lo > 1) {
                const size_t mid = (lo + hi) / 2;
                (pieces[mid].start <= i ? lo : hi) = mid;
            }
            last = lo;
        }
        return pieces[last];
    }
    // The start of the letter (with the marks that join it) that a byte's place stands in.
    int32_t ClusterStart(int32_t at) const {
        while (at > 0) {
            // The paragraph's end has no byte of its own, so the piece of the byte before it is
            // used.
            const Piece& p = PieceOf(at < length ? at : at - 1);
            const int32_t in = at - p.start;
            const bool inside = TRtLetterEdges::PartsLetter(text, p.line, in) ||
                                (in < int32_t(p.line->Length()) && text.InsideCluster(p.line, in));
            if (!inside) break;
            --at;
        }
        return at;
    }
    // A letter's marks composed where Unicode composes them into fewer units.
    void CloseLetter() {
        if (!openMarks_ || units.size() - openUnits_ < 2) return;
        const QString cluster = QString::fromUtf16(units.data() + openUnits_, qsizetype(units.size() - openUnits_));
        const QString composed = cluster.normalized(QString::NormalizationForm_C);
        // Only a shorter result is taken: an e with a combining acute becomes one unit, while a
        // pair without a composed form keeps its two. TPatternLetters goes by the same rule, and
        // the two must agree or equal letters would not match.
        if (composed.size() < cluster.size()) {
            units.replace(openUnits_, std::u16string::npos, composed.toStdU16String());
        }
    }
    void ReadOn() {
        // Decoding in steps of 256 bytes means that a hit near the start of a long paragraph does
        // not cost reading the rest.
        constexpr int32_t kStep = 256;
        const int32_t end = std::min(length, read_ + kStep);
        for (; read_ < end; ++read_) {
            const Piece& p = PieceOf(read_);
            const auto index = uint32_t(read_ - p.start);
            const auto byte = uint8_t(p.line->CharAt(index));
            if (!(p.line->HasAttrs() ? edges_.Starts(byte, p.line->FormatAt(index)) : edges_.StartsPlain(byte))) {
                // This byte ends a two-byte letter, so the unit stored for the first byte is
                // replaced by the code of the pair. No new letter begins.
                units.back() = edges_.Code(openByte_, byte);
                continue;
            }
            const bool symbol = edges_.Charset() == gdi::SYMBOL_CHARSET;
            // Bytes below 0x80 stand for themselves in every charset, symbol fonts included.
            const char16_t code = byte < 0x80 ? byte : symbol ? CharsetByteToUnicode(byte, 0) : edges_.Code(byte);
            // A mark adds its unit to the open letter and gets no entry in letters. The first
            // letter read has nothing before it to join, so it always opens an entry.
            if (!letters.empty() && text.InsideCluster(p.line, int32_t(index))) {
                openMarks_ = true;
                units.push_back(code);
                continue;
            }
            // The former letter must be closed before the new one notes its unit index, since
            // composing can shorten units. If an e and its mark fill units 4 and 5, the next
            // letter starts at unit 5, not 6.
            CloseLetter();
            letters.push_back({read_, int32_t(units.size())});
            openUnits_ = units.size();
            openMarks_ = false;
            openByte_ = byte;
            units.push_back(code);
        }
        if (read_ >= length) {
            CloseLetter();
            // The closing entry gives the last letter its end and lets Start answer for the place
            // behind it. An empty paragraph has this entry alone, so Has(0) is false.
            letters.push_back({length, int32_t(units.size())});
            done_ = true;
        }
    }
};

// A pattern as the finder compares it: its letters as the text takes them
// (WholeLetters), each with its marks composed as the text's are.
struct TRtTextFinder::TPatternLetters {
    std::u16string units;
    std::vector<int32_t> starts;  // with one more: the units' end

    explicit TPatternLetters(std::u16string_view pattern) {
        const std::u16string taken = TRtUtf16View::Entering(pattern);
        for (size_t at = 0; at < taken.size();) {
            const size_t end = LetterEnd(taken, at);
            const QString cluster = QString::fromUtf16(taken.data() + at, qsizetype(end - at));
            const QString composed = end - at > 1 ? cluster.normalized(QString::NormalizationForm_C) : cluster;
            starts.push_back(int32_t(units.size()));
            units += (composed.size() < cluster.size() ? composed : cluster).toStdU16String();
            at = end;
        }
        // Like the view's closing entry, this one ends the last letter. An empty pattern has just
        // this entry and a Count of 0.
        starts.push_back(int32_t(units.size()));
    }
    int32_t Count() const { return int32_t(starts.size()) - 1; }
    std::u16string_view Units(int32_t k) const {
        const auto from = size_t(starts[size_t(k)]);
        return std::u16string_view(units).substr(from, size_t(starts[size_t(k) + 1]) - from);
    }
};

// A pattern split at its first wildcard, each part as its letters.
struct TRtTextFinder::TSplit {
    std::u16string head;
    std::u16string tail;
    bool wildcard = false;
    TPatternLetters headLetters{u""};
    TPatternLetters tailLetters{u""};
};

void TRtTextFinder::SetText(TRtRTFText* text) {
    text_ = text;
    Reset();
}

// Goes back to the start of the text but keeps the pattern and the search options; Clear drops
// those too. Without a text par_ is null, and the searches then return false.
void TRtTextFinder::Reset() {
    found_ = false;
    foundPos_ = 0;
    foundLength_ = 0;
    offset_ = 0;
    parStart_ = 0;
    par_ = text_ ? text_->FirstPar() : nullptr;
}

void TRtTextFinder::Clear() {
    found_ = false;
    pattern_.clear();
    replaceText_.clear();
    foundAttr_ = TAttr();
    CompareAttr = TAttr();
    AttrSwitches = 0;
    ObjectId = 0;
    MatchCase = false;
    Wildcard = 0;
    WordStop = 0;
    WildcardStopsAtDelimiters = false;
    HiddenAndObjectsEndWords = false;
    WholeWord = false;
    SkipMask = 0;
    KeepPosition = false;
    Reset();
}

// Turns an index into the whole text into a paragraph and an offset, and returns the paragraph's
// start. Each paragraph break counts as one place: with lengths 5 and 3, index 5 is the end of the
// first paragraph, and index 7 is offset 1 in the second, which starts at 6. Behind the last
// paragraph par_ becomes null, so a following search finds nothing.
int32_t TRtTextFinder::SetPosition(int32_t index) {
    if (index <= 0) {
        Reset();
        return 0;
    }
    found_ = false;
    foundLength_ = 0;
    int32_t start = 0;
    for (TParagraph* p = text_ ? text_->FirstPar() : nullptr; p; p = p->next) {
        const int32_t length = TRtRTFText::ParagraphLength(p);
        if (index <= start + length) {
            par_ = p;
            offset_ = index - start;
            parStart_ = start;
            return start;
        }
        start += length + 1;
    }
    par_ = nullptr;
    offset_ = 0;
    parStart_ = start;
    return start;
}

std::string TRtTextFinder::FoundText() const {
    if (!found_ || !text_ || !par_ || foundLength_ <= 0) return {};
    std::string buffer(size_t(foundLength_) + 1, '\0');
    const int32_t n = text_->CopyParChars(par_, offset_, buffer.data(), foundLength_);
    // Cut to the count CopyParChars returns, which drops the spare byte as well.
    buffer.resize(size_t(n));
    return buffer;
}

// ================= matching

bool TRtTextFinder::IsDelimiter(char32_t c) const {
    if (BlankDelimited) return c < 33;
    // Codes below 'A' other than digits part words, so a hyphen does, while an underscore and all
    // letters above ASCII do not. With BlankDelimited only codes up to the blank do, and the
    // hyphen belongs to the word.
    return c < 'A' && !(c >= '0' && c <= '9');
}

bool TRtTextFinder::AttrMatches(const TAttr& compare, const TAttr& attr) const {
    const uint16_t s = AttrSwitches;
    // A style switch can ask for a style but not for its absence: with the switch off, bold and
    // plain text both pass.
    const auto styled = [&](uint16_t sw, uint32_t bit) { return !(s & sw) || attr.Has(bit); };
    const auto withId = [&](uint16_t sw, uint32_t bit) {
        // An ObjectId of 0 accepts any reference.
        return !(s & sw) || (attr.Has(bit) && (ObjectId == 0 || attr.reference == ObjectId));
    };
    return (!(s & rtfsFont) || attr.font == compare.font) && (!(s & rtfsSize) || attr.size == compare.size) &&
           styled(rtfsBold, afsBold) && styled(rtfsUnderline, afsUnderline) && styled(rtfsHidden, afsHidden) &&
           styled(rtfsItalic, afsItalic) && styled(rtfsHyperlink, afsHyperLink) &&
           styled(rtfsBookmark, afsBookmark) && (!(s & rtfsTextColor) || attr.textColor == compare.textColor) &&
           (!(s & rtfsBackColor) || attr.backColor == compare.backColor) && withId(rtfsObject, afsIsObject) &&
           withId(rtfsInsertPoint, afsIsInsertpoint) && withId(rtfsFootnote, afsIsFootnote);
}

bool TRtTextFinder::CharMatches(char32_t textChar, char32_t patternChar, const TAttr* compare,
                                const TAttr* charAttr) const {
    // The look is tested before the wildcard, so a wildcard too matches only text with the
    // attributes asked for.
    if (AttrSwitches != 0 && compare && charAttr && !AttrMatches(*compare, *charAttr)) return false;
    if (Wildcard != 0 && patternChar == char32_t(uint8_t(Wildcard))) return true;
    if (MatchCase) return textChar == patternChar;
    return FinderFoldCase(textChar) == FinderFoldCase(patternChar);
}

TRtTextFinder::TSplit TRtTextFinder::SplitPattern(std::u16string_view pattern) const {
    TSplit split;
    // The cast to uint8_t keeps a wildcard above 127 from turning negative and so missing its
    // letter. Only the first wildcard splits: with '*', "ab*c*d" gives the head "ab" and the tail
    // "c*d", where the second '*' stands for exactly one letter.
    const size_t at = Wildcard != 0 ? pattern.find(char16_t(uint8_t(Wildcard))) : std::u16string_view::npos;
    if (at != std::u16string_view::npos && at <= kRtMaxPatternLength) {
        split.wildcard = true;
        split.head = pattern.substr(0, at);
        split.tail = pattern.substr(at + 1, kRtMaxPatternLength);
    } else {
        split.head = pattern.substr(0, kRtMaxPatternLength);
    }
    split.headLetters = TPatternLetters(split.head);
    split.tailLetters = TPatternLetters(split.tail);
    return split;
}

// Whether letter k of the text is the pattern's letter: each unit as
// CharMatches compares them (a wildcard alone matches any letter), in the
// look the attribute switches ask for.
bool TRtTextFinder::LetterMatches(const TParView& view, int32_t k, std::u16string_view letter) const {
    if (AttrSwitches != 0 && !AttrMatches(CompareAttr, view.AttrAt(k))) return false;
    if (Wildcard != 0 && letter.size() == 1 && letter[0] == char16_t(uint8_t(Wildcard))) return true;
    const std::u16string_view units = view.Units(k);
    // Letters of unequal unit counts differ, so a plain e does not match one that still carries a
    // separate mark.
    if (units.size() != letter.size()) return false;
    for (size_t i = 0; i < units.size(); ++i) {
        if (!CharMatches(units[i], letter[i], nullptr, nullptr)) return false;
    }
    return true;
}

// Returns the index behind the last letter matched, or -1. Skipped letters may lie between the
// pattern's letters and become part of the match: "ab" found at letter 3 with one skipped letter
// inside returns 6. An empty part returns `at` unchanged.
int32_t TRtTextFinder::MatchPart(TParView& view, const TPatternLetters& part, int32_t at) const {
    int32_t k = at;
    for (int32_t p = 0; p < part.Count(); ++p) {
        while (view.Has(k) && view.Skipped(k)) ++k;
        if (!view.Has(k) || !LetterMatches(view, k, part.Units(p))) return -1;
        ++k;
    }
    return k;
}

// Returns where the part ends, not where it starts, because the match runs from the head through
// the nearest tail. The search stops at the paragraph's end.
int32_t TRtTextFinder::FindPart(TParView& view, const TPatternLetters& part, int32_t from) const {
    for (int32_t k = from; view.Has(k); ++k) {
        const int32_t end = MatchPart(view, part, k);
        if (end >= 0) return end;
    }
    return -1;
}

bool TRtTextFinder::WordStartsAt(TParView& view, int32_t k) const {
    // Letter 0 of a view need not be the paragraph's first, so the byte offset decides that case;
    // otherwise the letter before is asked, which is why the view begins reading ahead of `from`.
    return view.Start(k) == 0 || (k > 0 && IsDelimiter(view.Code(k - 1)));
}

bool TRtTextFinder::WordEndsAt(TParView& view, int32_t k) const { return !view.Has(k) || IsDelimiter(view.Code(k)); }

// Tells how far a wildcard at the pattern's end reaches. In word mode it runs to the next
// delimiter, or to another stop that is set; otherwise it takes letters as long as they have the
// look asked for, which without attribute switches means up to the paragraph's end.
int32_t TRtTextFinder::ExtendWord(TParView& view, int32_t at, bool headEmpty, int32_t& start) const {
    int32_t k = at;
    if (WordStop == ' ' || WildcardStopsAtDelimiters) {
        if (headEmpty) {
            while (view.Has(k) && (view.Skipped(k) || IsDelimiter(view.Code(k)))) ++k;
            // With nothing before the wildcard, leading delimiters are passed over and the match
            // starts at the word itself, so start can end up behind the place that was tried.
            start = k;
        }
        for (; view.Has(k); ++k) {
            if (view.Skipped(k)) continue;
            const char32_t c = view.Code(k);
            if (WordStop != 0 && c == char32_t(uint8_t(WordStop))) break;
            if (HiddenAndObjectsEndWords && view.AttrAt(k).Has(afsHidden | afsIsObject)) break;
            if (IsDelimiter(c)) {
                // An apostrophe followed by a word letter stays inside: "don't" is one word, while
                // the apostrophe after "dogs" at the end of a word stops it.
                const bool apostropheInWord = c == '\'' && view.Has(k + 1) && !IsDelimiter(view.Code(k + 1));
                if (!apostropheInWord) break;
            }
        }
    } else {
        const std::u16string wildcard(1, char16_t(uint8_t(Wildcard)));
        for (; view.Has(k); ++k) {
            if (view.Skipped(k)) continue;
            if (!LetterMatches(view, k, wildcard)) break;
        }
    }
    return k;
}

// Returns the letter index behind the match, or -1, and sets start, which ExtendWord may move
// forward. The result can equal start, an empty match, which both searches refuse by asking for
// end > start.
int32_t TRtTextFinder::MatchAt(TParView& view, const TSplit& split, int32_t at, int32_t& start) const {
    start = at;
    if (WholeWord && split.headLetters.Count() > 0 && !WordStartsAt(view, at)) return -1;
    const int32_t headEnd = split.headLetters.Count() == 0 ? at : MatchPart(view, split.headLetters, at);
    if (headEnd < 0) return -1;
    if (!split.wildcard) return WholeWord && !WordEndsAt(view, headEnd) ? -1 : headEnd;
    if (split.tailLetters.Count() > 0) return FindPart(view, split.tailLetters, headEnd);
    return ExtendWord(view, headEnd, split.headLetters.Count() == 0, start);
}

void TRtTextFinder::TakeMatch(TParView& view, int32_t start, int32_t end) {
    found_ = true;
    offset_ = view.Start(start);
    // Needs parStart_ to belong to the paragraph of the hit already, so the searches set par_ and
    // parStart_ before they call this.
    foundPos_ = parStart_ + offset_;
    // Called for its reading alone: it makes sure that the entry for `end` exists before Start
    // asks for it.
    view.Has(end);
    foundLength_ = view.Start(end) - offset_;
    foundAttr_ = view.AttrAt(start);
}

bool TRtTextFinder::FindForward(std::u16string_view pattern) {
    pattern_ = pattern.substr(0, kRtMaxPatternLength + 1);
    backward_ = false;
    found_ = false;
    const TSplit split = SplitPattern(pattern_);
    // Nothing to look for: an empty pattern would match between every character.
    if (!text_ || !par_ || (split.head.empty() && !split.wildcard)) return false;
    int32_t from = offset_;
    int32_t parStart = parStart_;
    for (TParagraph* p = par_; p; p = p->next) {
        TParView view(*text_, p, SkipMask, from);
        for (int32_t k = view.First(); view.Has(k); ++k) {
            if (view.Skipped(k)) continue;
            int32_t start = k;
            const int32_t end = MatchAt(view, split, k, start);
            if (end > start) {
                par_ = p;
                parStart_ = parStart;
                TakeMatch(view, start, end);
                return true;
            }
        }
        parStart += view.length + 1;
        // The starting offset holds for the first paragraph only; later ones are searched from
        // their beginning.
        from = 0;
    }
    return false;
}

bool TRtTextFinder::FindBackward(std::u16string_view pattern) {
    pattern_ = pattern.substr(0, kRtMaxPatternLength + 1);
    backward_ = true;
    found_ = false;
    const TSplit split = SplitPattern(pattern_);
    if (!text_ || !par_ || (split.head.empty() && !split.wildcard)) return false;
    // A lone wildcard would match at a word's last letter when going backwards, so only word
    // starts are tried. In "one two" with the limit at 7 and word mode on, the hit is then "two"
    // at 4 and not "o" at 6.
    const bool wordStepping = split.wildcard && split.head.empty() && split.tail.empty();
    int32_t limit = offset_;
    int32_t parStart = parStart_;
    for (TParagraph* p = par_; p;) {
        TParView view(*text_, p, SkipMask);
        limit = std::min(limit, view.length);
        // The last letter that starts before the limit.
        int32_t last = -1;
        while (view.Has(last + 1) && view.Start(last + 1) < limit) ++last;
        // Going down from the last letter before the limit makes the nearest match win.
        for (int32_t k = last; k >= 0; --k) {
            if (view.Skipped(k) || (wordStepping && !WordStartsAt(view, k))) continue;
            int32_t start = k;
            const int32_t end = MatchAt(view, split, k, start);
            // The whole match must lie before the limit, or Prior could return one that overlaps
            // the last. A match whose start was moved forward is refused here, since its own start
            // letter has been tried already.
            if (end > start && start == k && (view.Has(end) ? view.Start(end) : view.length) <= limit) {
                par_ = p;
                parStart_ = parStart;
                TakeMatch(view, start, end);
                return true;
            }
        }
        p = p->prev;
        if (p) {
            limit = TRtRTFText::ParagraphLength(p);
            // Steps back over the paragraph and its break: from start 6 over a length of 5 to 0.
            parStart -= limit + 1;
        }
    }
    return false;
}

// ================= stepping and replacing

bool TRtTextFinder::MoveBehindMatch() {
    // With KeepPosition the current paragraph is kept and only the offset moves; otherwise the
    // place is found anew by counting from the first paragraph. Either way a false result means
    // there is no paragraph to go on from.
    if (KeepPosition) {
        if (found_) offset_ += foundLength_;
        found_ = false;
    } else {
        SetPosition(found_ ? foundPos_ + foundLength_ : parStart_ + offset_);
    }
    return par_ != nullptr;
}

bool TRtTextFinder::Next(std::u16string_view pattern) {
    if (!MoveBehindMatch()) return false;
    return FindForward(pattern);
}

bool TRtTextFinder::Prior(std::u16string_view pattern) {
    // The search ends at the start of the last match, so the match just
    // before it is found too.
    if (KeepPosition) {
        found_ = false;
    } else {
        SetPosition(found_ ? foundPos_ : parStart_ + offset_);
    }
    if (!par_) return false;
    return FindBackward(pattern);
}

void TRtTextFinder::Replace(std::u16string_view text) {
    replaceText_ = text;
    if (!found_ || !text_ || !par_) return;
    // Saved while the match is still in place, so that undo can bring it back.
    text_->SaveUndo(par_, uakParagraph, kUndoKindInput);
    text_->ClearParText(par_, offset_, offset_ + foundLength_);
    // Runs of letters that go into one font (the match's or a variant), each
    // where the text takes a letter (TRtRTFText::TakeLetter: its bytes in a
    // code page that holds it, a Vietnamese letter as its letter and tone
    // mark, a Chinese one as its two bytes), so none is parted.
    TAttr attr = foundAttr_;
    int32_t at = offset_;
    std::string run;
    const auto putRun = [&] {
        if (run.empty()) return;
        text_->InsertLineText(par_, at, &attr, run);
        at += int32_t(run.size());
        run.clear();
    };
    int32_t before = -1;
    TRtUtf16View::ForEachEnteringLetter(text, [&](char32_t letter, size_t) {
        int32_t font = foundAttr_.font;
        std::string bytes;
        // A letter the text does not take is left out, and the rest of the replacement still goes
        // in.
        if (!text_->TakeLetter(foundAttr_.font, letter, font, bytes, before)) return;
        before = font;
        // The run collected so far must go in before attr.font changes, since putRun inserts it
        // with attr.
        if (font != attr.font) putRun();
        attr.font = uint8_t(font);
        run += bytes;
    });
    putRun();
    // found_ stays true and the length now covers the replacement, so a following Next starts
    // behind the new text.
    foundLength_ = at - offset_;
}

void TRtTextFinder::Replace(const std::string& text) { Replace(AnsiToWide(text)); }
bool TRtTextFinder::FindForward(const std::string& pattern) { return FindForward(AnsiToWide(pattern)); }
bool TRtTextFinder::FindBackward(const std::string& pattern) { return FindBackward(AnsiToWide(pattern)); }
bool TRtTextFinder::Next(const std::string& pattern) { return Next(AnsiToWide(pattern)); }
bool TRtTextFinder::Prior(const std::string& pattern) { return Prior(AnsiToWide(pattern)); }

int32_t TRtTextFinder::ReplaceAll(const std::string& pattern, const std::string& replacement) {
    return ReplaceAll(AnsiToWide(pattern), AnsiToWide(replacement));
}

int32_t TRtTextFinder::ReplaceAll(std::u16string_view pattern, std::u16string_view replacement) {
    replaceCount_ = 0;
    std::function<bool()> abort = AbortRequested;
    std::unique_ptr<TRtEscapeFilter> escape;
    // Escape is watched only if the caller gave no AbortRequested and a Qt application exists;
    // with neither, the loop runs until nothing more is found.
    if (!abort && QCoreApplication::instance()) {
        escape = std::make_unique<TRtEscapeFilter>();
        abort = [&escape] { return escape->Pressed(); };
    }
    // A match found before the call is stepped over, so replacing begins behind it.
    if (!MoveBehindMatch()) return 0;
    while (FindForward(pattern)) {
        Replace(replacement);
        ++replaceCount_;
        // Moving behind the replacement lets the loop end even if it contains the pattern: with
        // "a" replaced by "aa" at offset 3, the search goes on at 5.
        offset_ += foundLength_;
        found_ = false;
        // Asked after every 30th replacement. On a stop, what was replaced stays, and the count so
        // far is returned.
        if (replaceCount_ % 30 == 0 && abort && abort()) break;
    }
    return replaceCount_;
}
