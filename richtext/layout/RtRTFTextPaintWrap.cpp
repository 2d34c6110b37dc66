// TRtRTFTextPaint: breaking a paragraph into lines. The old lines are read
// as one stream of characters whose widths the measuring pass stored; each
// new line takes characters until the width is used up, ends after the last
// blank or tab that allows it (or at a hyphenation point), and gets its
// justification; cursor and selection are carried over to the new lines and
// the caller learns what changed.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "foundation/Rounding.h"
#include "richtext/layout/LinesInBand.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/ParPlace.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <utility>
#include <array>
#include <cctype>
#include <climits>
#include <vector>

namespace {

constexpr char kNoBreakSpace = char(160);
constexpr int kMaxStoredPageStarts = 10;

// What the scan of one line found.
struct TScan {
    int32_t count = 0;
    int64_t x = 0;
    int32_t lastBreak = -1;
    int32_t afterTab = 0;
    int32_t overflowAt = -1;
    int32_t hyphenPoint = -1;
    bool tabAtOne = false;
    bool endOfPar = false;
    bool atLimit = false;
    bool hyphenEnd = false;
    bool lineFeedEnd = false;
    bool inCentringTab = false;
    TParPlace breakSource;  // where the word after the last break starts
};

// Styles whose characters the scan takes one by one: hidden ones (by the
// mask), pairs marked in double-byte mode, hyphenation points and objects.
constexpr uint32_t kNoLetterRun = afsDBCSOne | afsDBCSTwo | afsHyphen | afsCheckedHyphen | afsIsObject;

// The letters of a piece from `from` on that a line takes as plain letters
// (no blank, tab, no-break space or line break, in attributes that `plain`
// takes), each while the width used so far is inside the limit and the
// letter still fits before it; `x` grows by their widths. What stops the run
// is left to the scan letter by letter.
template <typename Plain>
uint32_t TakeLetterRun(const TLine& line, uint32_t from, int64_t limit, int64_t& x, Plain plain) {
    const char* text = line.Text();
    const uint32_t length = line.Length();
    uint32_t i = from;
    for (; i < length; ++i) {
        const char ch = text[i];
        if (ch == ' ' || ch == kTabChar || ch == kNoBreakSpace || ch == kLineBreakChar || !plain(i)) break;
        const int64_t w = line.WidthAt(i);
        if (x > limit || x + w >= limit) break;
        x += w;
    }
    return i - from;
}

// The letters of two bytes of one attribute (`format`) from `from` on, in a
// font whose lead bytes `leads` marks, that a line takes whole: each while
// the width used so far with both its bytes stays inside the limit; `x`
// grows by their widths. A letter whose bytes part pieces or attributes, or
// whose second byte is a blank, tab, no-break space or line break, stops
// the run (the scan takes it byte by byte, as it takes a letter that fits
// by its first byte alone).
uint32_t TakeLetterPairs(const TLine& line, uint32_t from, int64_t limit, int64_t& x, uint32_t format,
                         const std::array<bool, 256>& leads) {
    const char* text = line.Text();
    const uint32_t length = line.Length();
    const bool oneFormat = !line.HasFormatArray();
    uint32_t i = from;
    for (; i + 1 < length; i += 2) {
        const char second = text[i + 1];
        if (!leads[uint8_t(text[i])] || second == ' ' || second == kTabChar || second == kNoBreakSpace ||
            second == kLineBreakChar) {
            break;
        }
        if (!oneFormat && (line.FormatAt(i) != format || line.FormatAt(i + 1) != format)) break;
        const int64_t w = line.WidthAt(i);
        if (x + w >= limit || x + w + line.WidthAt(i + 1) >= limit) break;
        x += w + line.WidthAt(i + 1);
    }
    return i - from;
}

// The place of a line's last character, `count` characters from its start
// across the pieces that hold them; settled, or unset past the paragraph's end.
TParPlace LineLastPlace(TParPlace at, int32_t count) {
    for (int32_t left = count - 1; at.Settle() && left > 0;) {
        const int32_t step = std::min(left, int32_t(at.line->Length() - at.index));
        at.index += uint32_t(step);
        left -= step;
    }
    at.Settle();
    return at;
}

}  // namespace

// The line breaker of one paragraph; it lives for one WrapParagraph.
class TRtWrapper {
public:
    TRtWrapper(TRtRTFTextPaint& text, TParagraph* par) : t_(text), par_(par) {}
    // A key changed the paragraph at the place `edit` (in the old piece that
    // holds it), and no old piece after `edited` and the one after it (where
    // the cursor stands after a key; the last a range taken out reached):
    // the run wraps from the line before the one that holds the place, and
    // keeps the old lines from the first one after those two pieces that a
    // new line starts at. Past those pieces, the lines from the first below
    // layout y `horizon` wait.
    void AfterKey(TParPlace edit, const TLine* edited, int32_t horizon) {
        edit_ = edit;
        edited_ = edited;
        horizon_ = horizon;
    }
    // The piece from which the lines wait for their wrap, when this run left one.
    const TLine* Waiting() const { return waiting_; }
    // The last of the lines before the key's kept as they were (none: every line was wrapped).
    const TLine* LastKept() const { return keptHead_; }
    // Whether an old piece that waited for its wrap was wrapped by this run.
    bool WrappedWaiting() const { return wrappedWaiting_; }
    // The change of the paragraph's height, in layout units.
    int32_t HeightChange() const { return heightChange_; }
    void Run(bool compare, uint8_t& change);
    static bool SameLineHeights(const TLine* a, const TLine* aEnd, const TLine* b);
    // Notes the new lines from `first` up to `end` that show what an old
    // piece (of those from `old`) at the same place in the wrapped part
    // showed, untouched since, with the old piece's place.
    void NoteShownLines(const TLine* first, const TLine* old, const TLine* end) const;
    void NoteKeptLine(const TLine* line) const;
    static bool ShowsTheSame(const TLine& n, const TLine& o);

private:
    TRtRTFTextPaint& t_;
    TParagraph* par_;
    TLine* old_ = nullptr;
    bool leftTabs_ = true;     // tabs advance to tab stops (left-aligned or justified paragraphs)
    bool storedLength_ = false;
    bool noWrap_ = false;
    bool wrappingObjects_ = false;
    std::vector<uint32_t> oldLengths_;
    // Positions remembered as paragraph offsets (-1: not in this paragraph);
    // after a key, as offsets from the start of the old lines wrapped again.
    int32_t selStart_ = -1;
    int32_t selEnd_ = -1;
    int32_t cursor_ = -1;
    bool oldInSelection_ = false;
    // After a key in a paragraph without a selection, the positions are
    // looked for among the old lines wrapped again only: the others keep
    // their pieces.
    bool positionsInRun_ = false;
    std::vector<int32_t> pageStarts_;
    // Edges of the line being built.
    int32_t left_ = 0;
    int32_t origin_ = 0;
    int64_t available_ = 0;
    int64_t noWrapExtra_ = 0;
    int32_t wrapSpace_ = 0;
    // After a key: where it changed the paragraph, the old lines kept before
    // the wrapped ones, and the first old line after the changed pieces.
    TParPlace edit_;
    const TLine* edited_ = nullptr;
    TLine* keptHead_ = nullptr;
    const TLine* unchangedFrom_ = nullptr;
    int32_t horizon_ = INT32_MAX;
    TLine* waiting_ = nullptr;
    // The old piece whose characters went into the waiting one with the
    // rest of the piece before it: freed with the old lines wrapped again.
    TLine* taken_ = nullptr;
    bool wrappedWaiting_ = false;
    int32_t heightChange_ = 0;

    bool FindKeptLines();
    TLine* LeaveWaiting(const TParPlace& source, bool ownPlace);

    void RememberPositions();
    void NoteOldRun(const TLine* oldRest, const TLine* keptTail, bool positions);
    void RestorePositions(TLine* first, const TLine* stop = nullptr);
    // The lines about the window that shows the key keep their marks of
    // change and are noted as shown; those far from it are left alone.
    void ClearChangedNear(TLine* from, bool forward) const;
    void NoteKeptNear(TLine* from, bool forward) const;
    void ComputeEdges(bool firstLine, int32_t y, int32_t height);
    TScan ScanLine(TParPlace source, int32_t lineIndex, bool firstLine);
    void Hyphenate(TScan& scan, const TParPlace& lineStart);
    int32_t DecideCount(TScan& scan) const;
    int32_t KeepPairs(TParPlace lineStart, int32_t count) const;
    int32_t KeepClusters(TParPlace lineStart, int32_t count) const;
    void Justify(TLine& line, TParPlace source, int32_t count, bool lastLine, bool firstLine);
    TLine* CopyLine(TParPlace& source, int32_t count, bool hyphenEnd);
    uint32_t CopyRun(TLine& line, uint32_t at, const TLine& from, TParPlace& source, uint32_t run, int64_t& x);
    bool CopiedWhole(const TLine& piece, uint32_t from, uint32_t count, int64_t& x) const;
    void PlaceObject(TLine& line, uint32_t format, int64_t x);
    uint32_t StyleAt(const TLine* line, uint32_t i) const {
        return line->HasAttrs() ? t_.Attrs().StyleOf(line->FormatAt(i)) : 0;
    }
    // The charset of the character's font where it is a double-byte one, else 0.
    uint8_t DoubleByteCharsetAt(const TLine* line, uint32_t i) const {
        if (!line->HasAttrs()) return 0;
        const int32_t charset = t_.Header().Fonts[t_.Attrs().Format(line->FormatAt(i)).font].charset;
        return charset > 0 && IsDoubleByteCharset(uint8_t(charset)) ? uint8_t(charset) : 0;
    }
    int32_t WidthAt(const TLine* line, uint32_t i) const {
        return line->HasAttrs() ? line->WidthAt(i) : t_.MeasureTable()[uint8_t(line->CharAt(i))];
    }
};

// The selection's ends and the cursor, where they lie in this paragraph, as
// offsets in it: found in one walk over its pieces.
void TRtWrapper::RememberPositions() {
    const TRtPosition* places[] = {&t_.SelStart, &t_.SelEnd, &t_.Cursor};
    int32_t* offsets[] = {&selStart_, &selEnd_, &cursor_};
    bool found[] = {false, false, false};
    int32_t at = 0;
    for (const TLine* l = old_; l; l = l->next) {
        for (size_t k = 0; k < std::size(places); ++k) {
            if (!found[k] && places[k]->par == par_ && places[k]->line == l) {
                *offsets[k] = at + places[k]->offset;
                found[k] = true;
            }
        }
        oldInSelection_ = oldInSelection_ || (l->flags & lfInSelection);
        at += int32_t(l->Length());
    }
    // A place on no piece of the paragraph counts from its end.
    for (size_t k = 0; k < std::size(places); ++k) {
        if (!found[k] && places[k]->par == par_) *offsets[k] = at + places[k]->offset;
    }
    if (cursor_ >= 0) t_.Cursor.line = nullptr;
}

// After a key, the positions that stand on the old lines wrapped again (up
// to `keptTail`, and the piece taken into a waiting one) as offsets from
// the first of them: positions on other pieces keep their pieces.
// Whether one of them waited for its wrap is noted too.
void TRtWrapper::NoteOldRun(const TLine* oldRest, const TLine* keptTail, bool positions) {
    const TRtPosition* places[] = {&t_.SelStart, &t_.SelEnd, &t_.Cursor};
    int32_t* offsets[] = {&selStart_, &selEnd_, &cursor_};
    int32_t at = 0;
    const auto look = [&](const TLine* l) {
        for (size_t k = 0; positions && k < std::size(places); ++k) {
            if (places[k]->par == par_ && places[k]->line == l) *offsets[k] = at + places[k]->offset;
        }
        wrappedWaiting_ = wrappedWaiting_ || (l->flags & lfWrapWaits);
        at += int32_t(l->Length());
    };
    for (const TLine* l = oldRest; l && l != keptTail; l = l->next) look(l);
    if (taken_) look(taken_);
}

// The places remembered as offsets go to the new lines (from `first` up to
// `end`), and the lines learn whether they lie in the selection: in one walk
// over the lines.
void TRtWrapper::RestorePositions(TLine* first, const TLine* stop) {
    // A place at an offset: the first line that reaches it; the cursor at a
    // line's end stands at the start of the line after it.
    struct TPending {
        int32_t offset;
        TRtPosition* place;
        bool moveToNext;
    };
    TPending pending[3];
    size_t count = 0;
    if (selStart_ >= 0) pending[count++] = {selStart_, &t_.SelStart, false};
    if (selEnd_ >= 0) pending[count++] = {selEnd_, &t_.SelEnd, false};
    if (cursor_ >= 0) pending[count++] = {cursor_, &t_.Cursor, true};
    const bool inside = oldInSelection_ && selStart_ < 0 && selEnd_ < 0;
    // Lines between the two ends lie inside the selection; an end outside
    // this paragraph runs to the paragraph's start or end.
    const bool marking = selStart_ >= 0 || selEnd_ >= 0;
    const int32_t a = selStart_ >= 0 ? selStart_ : (t_.SelDirection >= 0 ? 0 : INT_MAX);
    const int32_t b = selEnd_ >= 0 ? selEnd_ : (t_.SelDirection >= 0 ? INT_MAX : 0);
    const int32_t from = std::min(a, b);
    const int32_t to = std::max(a, b);
    // As SelectionHoldsPartOf has it: the lines that hold a selected
    // character, and the last line when the paragraph's end is selected.
    const auto holds = [&](int32_t at, int32_t end, bool last) {
        return from < to && ((end > from && at < to) || (last && to == INT_MAX && end >= from));
    };
    int32_t at = 0;
    TLine* last = nullptr;
    for (TLine* l = first; l && l != stop; l = l->next) {
        last = l;
        const int32_t length = int32_t(l->Length());
        const int32_t end = at + length;
        l->flags &= ~(lfInSelection | lfWhollySelected);
        if (inside || (marking && holds(at, end, !l->next))) l->flags |= lfInSelection;
        for (size_t k = 0; k < count; ++k) {
            TPending& p = pending[k];
            if (!p.place || (p.offset > end && l->next)) continue;
            const int32_t offset = std::min(std::max(p.offset - at, 0), length);
            *p.place = p.moveToNext && l->next && offset == length ? TRtPosition{par_, l->next, 0}
                                                                    : TRtPosition{par_, l, offset};
            p.place = nullptr;
        }
        at = end;
    }
    // (Offsets past the lines walked stand at the last one's end.)
    for (size_t k = 0; k < count && last; ++k) {
        if (pending[k].place) *pending[k].place = {par_, last, int32_t(last->Length())};
    }
}

void TRtWrapper::ComputeEdges(bool firstLine, int32_t y, int32_t height) {
    TLine probe;
    probe.prev = firstLine ? nullptr : &probe;
    t_.LastBorderSpacing = 0;
    left_ = t_.GetParLeft(par_);
    const int32_t spacing = t_.LastBorderSpacing;
    // The first line keeps as much room for the number as the painter gives
    // it: the number as the paragraph's first character measures it, when
    // that is wider than the hanging indent.
    origin_ = t_.GetNumberLabelWidth(par_, firstLine ? old_ : &probe) + t_.GetIndentPixels(par_, &probe) + left_;
    const int64_t right = int64_t(t_.GetParRight(par_)) - t_.GetRightIndentPixels(par_);
    available_ = right - origin_ - 2 * int64_t(spacing);
    if (par_->IsCell()) available_ -= 2 * t_.OnePixel;
    if (available_ < 1) available_ = 16;
    // A paragraph without wrapping never breaks for width; 64-bit, so the sum cannot overflow.
    noWrapExtra_ = noWrap_ ? int64_t(INT32_MAX) - available_ : 0;
    wrapSpace_ = 0;
    if (wrappingObjects_) {
        int32_t limit = int32_t(std::min<int64_t>(right, INT32_MAX));
        t_.GetWrapAroundOffset(par_, y, &limit, wrapSpace_, height);
        if (limit < right) available_ = std::max<int64_t>(1, available_ - (right - limit));
    }
}

TScan TRtWrapper::ScanLine(TParPlace source, int32_t lineIndex, bool firstLine) {
    TScan s;
    const int64_t limit = available_ + noWrapExtra_ - wrapSpace_;
    const int32_t storedCount =
        storedLength_ ? (size_t(lineIndex) < oldLengths_.size() ? int32_t(oldLengths_[size_t(lineIndex)]) : 0) +
                            (size_t(lineIndex) + 1 >= oldLengths_.size() ? 10 : 0)
                      : 0;
    // Taken now: measuring a tab selects another font's table.
    const int32_t tableBlank = t_.MeasureTable()[' '];
    const bool noWrapAtSpace = (t_.DoubleByteOptions & rtdb_Enabled) && (t_.DoubleByteOptions & rtdb_NoWordWrapAtSpace);
    const uint32_t hiddenMask = t_.HiddenStyleMask;
    int32_t blankCount = 0;
    int64_t xBeforeBreak = 0;
    uint32_t lastFormat = UINT32_MAX;
    uint32_t lastStyle = 0;
    uint8_t lastCharset = 0;
    // The letter before, where it is one, and whether it is a double-byte one.
    bool afterLetter = false;
    bool afterWide = false;
    bool afterLead = false;  // the byte before leads a pair in its font's charset
    const bool letterRuns = t_.WrapLetterRuns && !storedLength_ && t_.MaxCharsPerLine <= 0;
    while (true) {
        if (storedLength_ && s.count >= storedCount) break;
        if (t_.MaxCharsPerLine > 0 && s.count >= t_.MaxCharsPerLine) break;
        if (!source.Settle()) {
            s.endOfPar = true;
            break;
        }
        TLine* line = source.line;
        const uint32_t i = source.index;
        // Characters of one attribute follow each other: its style is looked up once.
        if (line->HasAttrs() && line->FormatAt(i) != lastFormat) {
            // A lead byte pairs only with a byte of its own run's look.
            if (afterLead && !t_.SameRunLook(lastFormat, line->FormatAt(i))) afterLead = false;
            lastFormat = line->FormatAt(i);
            lastStyle = t_.Attrs().StyleOf(lastFormat);
            lastCharset = DoubleByteCharsetAt(line, i);
        }
        const uint32_t style = line->HasAttrs() ? lastStyle : 0;
        // A byte of a double-byte character counts as a letter, whatever its code.
        const char ch = (style & (afsDBCSOne | afsDBCSTwo)) ? 'x' : line->CharAt(i);
        // Past the width only blanks go on: they hang past the limit.
        if (!storedLength_ && s.x > limit && !(ch == ' ' && !noWrapAtSpace)) {
            s.atLimit = true;
            break;
        }
        if (style & hiddenMask) {
            ++s.count;
            source.Advance();
            continue;
        }
        // Letters of two bytes, at a letter's start where no line may end
        // before it (after a double-byte letter, a blank or the line's
        // start): two bytes a step, as the walk below takes them.
        if (letterRuns && lastCharset && line->HasAttrs() && !afterLead && (!afterLetter || afterWide) &&
            !(style & kNoLetterRun) && !s.inCentringTab) {
            const uint32_t taken = TakeLetterPairs(*line, i, limit, s.x, lastFormat, CharsetLeadBytes(lastCharset));
            if (taken > 0) {
                s.count += int32_t(taken);
                source.index += taken;
                afterLetter = afterWide = true;
                continue;
            }
        }
        // Where double-byte letters meet Latin letters or digits a line may
        // end, as between words: a word after Chinese letters wraps whole.
        const uint8_t byte = uint8_t(line->CharAt(i));
        const bool trail = (style & afsDBCSTwo) || (lastCharset && afterLead);
        afterLead = lastCharset && !trail && CharsetLeadBytes(lastCharset)[byte];
        const bool wide = trail || afterLead || (style & afsDBCSOne);
        const bool latin = !wide && byte < 0x80 && std::isalnum(byte);
        if (afterLetter && (wide || latin) && wide != afterWide && !trail) s.lastBreak = s.count - 1;
        afterLetter = wide || latin;
        afterWide = wide;
        if (letterRuns && line->HasAttrs() && !(style & kNoLetterRun) && !lastCharset && !s.inCentringTab) {
            // A run of plain letters: each only adds its width. The styles of
            // a piece of several attributes are looked up by format, the last
            // two formats found plain kept (letters of one face in two code
            // pages alternate between two).
            uint32_t plainFormats[2] = {line->FormatAt(i), line->FormatAt(i)};
            const auto plain = [&](uint32_t j) {
                if (line->IsUniform()) return true;
                const uint32_t format = line->FormatAt(j);
                if (format == plainFormats[0] || format == plainFormats[1]) return true;
                if (t_.Attrs().StyleOf(format) & (kNoLetterRun | hiddenMask)) return false;
                // Double-byte letters go one by one: a line may end where they meet other letters.
                if (DoubleByteCharsetAt(line, j)) return false;
                plainFormats[1] = std::exchange(plainFormats[0], format);
                return true;
            };
            const uint32_t taken = TakeLetterRun(*line, i, limit, s.x, plain);
            if (taken > 0) {
                s.count += int32_t(taken);
                source.index += taken;
                const uint8_t lastTaken = uint8_t(line->CharAt(i + taken - 1));
                afterLetter = lastTaken < 0x80 && std::isalnum(lastTaken);
                afterWide = afterLead = false;
                continue;
            }
        }
        int64_t w = WidthAt(line, i);
        int64_t tabAdvance = 0;
        const bool tab = ch == kTabChar;
        if (tab && leftTabs_) {
            const int32_t relative = int32_t(origin_ - left_ + s.x) + wrapSpace_;
            const int32_t stop = t_.NextTabStopAt(par_, firstLine, s.afterTab > 0, line, relative, int32_t(i));
            s.inCentringTab = t_.CentringTab;
            tabAdvance = std::max<int64_t>(0, int64_t(stop) - relative);  // never negative
            if (line->HasAttrs()) line->SetWidthAt(i, ClampToUint16(tabAdvance));
            w = tabAdvance;
        } else if (tab && line->HasAttrs()) {
            // Without tab stops a tab is as wide as its font's blank, as measuring gives it: text joined from a
            // paragraph with tab stops brings their advances along.
            w = std::max(1, t_.TextWidthFromTable(t_.GetAttr(line, int32_t(i)), std::string(1, kTabChar)));
            line->SetWidthAt(i, ClampToUint16(w));
        } else if ((ch == ' ' || ch == kNoBreakSpace) && !line->HasAttrs()) {
            w = tableBlank;
        }
        if (!storedLength_) {
            const bool over = s.inCentringTab ? s.x + w / 2 >= limit : s.x + w >= limit;
            const bool hangs = (ch == ' ' || tab) && !noWrapAtSpace;
            if (over && !hangs) {
                s.atLimit = true;
                s.overflowAt = s.count;
                if (noWrapAtSpace) s.lastBreak = -1;
                break;
            }
        }
        if (tab && leftTabs_) {
            s.x += tabAdvance > 0 ? tabAdvance : 1;
            blankCount = 0;
            xBeforeBreak = s.x;
            s.lastBreak = s.count;
            s.afterTab = s.count + 1;
            if (s.count == 1) s.tabAtOne = true;
        } else if (ch == ' ' || tab) {
            ++blankCount;
            xBeforeBreak = s.x;
            s.x += w;
            s.lastBreak = s.count;
        } else if (ch == kNoBreakSpace) {
            // Its own font's blank, as measuring gave it: the table in use may be another font's.
            s.x += w;
        } else if (ch == kLineBreakChar) {
            ++s.count;
            source.Advance();
            s.lineFeedEnd = true;
            s.lastBreak = -1;
            break;
        } else {
            s.x += w;
            if ((style & (afsHyphen | afsCheckedHyphen)) && (s.hyphenPoint < 0 || s.x <= limit)) {
                s.hyphenPoint = s.count - s.lastBreak - 1;
            }
        }
        ++s.count;
        source.Advance();
    }
    (void)xBeforeBreak;
    return s;
}

void TRtWrapper::Hyphenate(TScan& s, const TParPlace& lineStart) {
    if (!t_.HasEditOption(rtUseHyphenation) || !s.atLimit || s.inCentringTab || s.endOfPar) return;
    THyphenPoints points{};
    int32_t count = 0;
    if (s.hyphenPoint >= 0) {
        points[0] = uint8_t(std::min(s.hyphenPoint, 255));
        count = 1;
    }
    if (t_.OnHyphenate) {
        TParPlace word = lineStart;
        for (int32_t i = 0; i <= s.lastBreak; ++i) {
            word.Settle();
            word.Advance();
        }
        if (word.Settle()) {
            t_.OnHyphenate(t_.GetWordAt(word.line, int32_t(word.index)), 0, points, count);
            count = std::clamp(count, 0, kHyphenPoints);  // the record holds 8 points
        }
    }
    for (int32_t k = count - 1; k >= 0; --k) {
        const int32_t at = s.lastBreak + points[size_t(k)];
        if (points[size_t(k)] > 0 && at < s.overflowAt) {
            s.lastBreak = at;
            s.hyphenEnd = true;
            return;
        }
    }
}

int32_t TRtWrapper::DecideCount(TScan& s) const {
    int32_t count = s.count;
    if (s.atLimit && !s.endOfPar && !s.inCentringTab) {
        if (s.lastBreak >= 2 || (s.hyphenEnd && s.lastBreak >= 0)) {
            count = s.lastBreak + 1;
        } else if (s.tabAtOne) {
            count = s.afterTab + 1;
        } else if (s.overflowAt >= 0) {
            count = s.overflowAt;
        }
    }
    return std::max(count, 1);
}

// A double-byte character is never split: a line that would end on a lead
// byte leaves it to the next line, or takes its trail byte too when the lead
// byte is all the line has. Outside double-byte mode, where no byte is
// marked, the bytes of a font of a double-byte charset pair up from the
// line's start (every line starts with a whole letter).
int32_t TRtWrapper::KeepPairs(TParPlace at, int32_t count) const {
    if (count <= 0) return count;
    const TParPlace last = LineLastPlace(at, count);
    if (!last.line) return count;
    bool lead = false;
    if (t_.DoubleByteOptions & rtdb_Enabled) {
        lead = (StyleAt(last.line, last.index) & afsDBCSOne) != 0;
    } else if (DoubleByteCharsetAt(last.line, last.index)) {
        // The font of each run of one attribute is looked up once; a piece
        // of one attribute is walked without looking at its entries. A lead
        // byte pairs only with a byte of its own run's look.
        uint32_t lastFormat = UINT32_MAX;
        const std::array<bool, 256>* leads = &CharsetLeadBytes(0);
        const auto follow = [&](const TLine& piece, uint32_t i) {
            const uint32_t format = piece.HasAttrs() ? piece.FormatAt(i) : UINT32_MAX;
            if (format != lastFormat) {
                if (lead && (format == UINT32_MAX || lastFormat == UINT32_MAX || !t_.SameRunLook(lastFormat, format))) {
                    lead = false;
                }
                lastFormat = format;
                leads = &CharsetLeadBytes(DoubleByteCharsetAt(&piece, i));
            }
        };
        for (int32_t left = count; left > 0 && at.Settle();) {
            const TLine& piece = *at.line;
            const uint32_t end = at.index + std::min(uint32_t(left), piece.Length() - at.index);
            if (t_.WrapLetterRuns && !piece.HasFormatArray()) {
                follow(piece, at.index);
                const char* text = piece.Text();
                for (uint32_t i = at.index; i < end; ++i) lead = !lead && (*leads)[uint8_t(text[i])];
            } else {
                for (uint32_t i = at.index; i < end; ++i) {
                    follow(piece, i);
                    lead = !lead && (*leads)[uint8_t(piece.CharAt(i))];
                }
            }
            left -= int32_t(end - at.index);
            at.index = end;
        }
    }
    if (!lead) return count;
    return count == 1 ? 2 : count - 1;
}

// A letter keeps its combining marks: a line never ends before one (the
// marks go with their letter, taking the unit each is measured at).
int32_t TRtWrapper::KeepClusters(TParPlace at, int32_t count) const {
    if (count <= 0) return count;
    at = LineLastPlace(at, count);
    if (!at.line) return count;
    char before = at.line->CharAt(at.index);
    at.Advance();
    while (uint8_t(before) >= 32 && at.Settle() && t_.IsCombiningCharAt(at.line, at.index)) {
        before = at.line->CharAt(at.index);
        ++count;
        at.Advance();
    }
    return count;
}

void TRtWrapper::Justify(TLine& line, TParPlace source, int32_t count, bool lastLine, bool firstLine) {
    line.justFirst = line.justAdd = line.justRest = 0;
    if (par_->align != paralBlock || (lastLine && !par_->Has(pfJustifyLast))) return;
    // The blanks since the last tab, the trailing ones, their widths and x.
    int64_t x = 0;
    int64_t blankWidth = 0;
    int32_t blanks = 0;
    int32_t trailing = 0;
    int32_t afterTab = 0;
    int32_t lastBlank = -2;
    for (int32_t n = 0; n < count && source.Settle(); ++n, source.Advance()) {
        const char ch = source.line->CharAt(source.index);
        if (StyleAt(source.line, source.index) & t_.HiddenStyleMask) continue;
        const int32_t w = WidthAt(source.line, source.index);
        if (ch == kTabChar) {
            blanks = trailing = 0;
            blankWidth = 0;
            afterTab = n + 1;
            x += std::max(w, 1);
        } else if (ch == ' ') {
            ++blanks;
            trailing = lastBlank == n - 1 ? trailing + 1 : 1;
            lastBlank = n;
            blankWidth += w;
            x += w;
        } else {
            trailing = 0;
            x += w;
        }
    }
    const int32_t stretched = blanks - trailing;
    if (stretched <= 0) return;
    (void)firstLine;
    const int64_t extra = std::max<int64_t>(0, blankWidth + available_ - wrapSpace_ - x);
    line.justFirst = ClampToUint16(afterTab);
    line.justAdd = ClampToUint16(extra / stretched);
    line.justRest = ClampToUint16(extra % stretched);
}

TLine* TRtWrapper::CopyLine(TParPlace& source, int32_t count, bool hyphenEnd) {
    TLine* line = t_.NewLine(count + 4);
    uint32_t at = 0;
    int64_t x = 0;
    for (int32_t left = count; left > 0 && source.Settle();) {
        TLine* from = source.line;
        const uint32_t run = std::min<uint32_t>(uint32_t(left), from->Length() - source.index);
        // A new line shares the attribute it starts with rather than growing an array.
        if (at == 0 && from->HasAttrs()) line->FillFormat(from->FormatAt(source.index));
        const bool plainRun = !from->HasAttrs() || (from->IsUniform() && !(StyleAt(from, 0) & (afsDelete | afsIsObject)));
        if (plainRun && !noWrap_) {
            TLine::CopyChars(*line, at, *from, source.index, run);
            at += run;
            source.index += run;
            left -= int32_t(run);
            continue;
        }
        if (!noWrap_ && t_.WrapLetterRuns && from->HasAttrs() && CopiedWhole(*from, source.index, run, x)) {
            TLine::CopyChars(*line, at, *from, source.index, run);
            at += run;
            source.index += run;
            left -= int32_t(run);
            continue;
        }
        at = CopyRun(*line, at, *from, source, run, x);
        left -= int32_t(run);
    }
    line->SetLength(at);
    // The end entry: what typing at the end of the line inherits.
    if (line->HasAttrs() && at > 0 && at < line->Capacity()) line->SetFormatAt(at, line->FormatAt(at - 1));
    if (hyphenEnd) line->flags |= lfHyphenEnd;
    return line;
}

// The characters of a run of a piece one by one: deleted ones are left out,
// objects learn their line and place, and in a paragraph without wrapping
// those past the width take no room. The ordinary ones between go in stretches.
// Whether the characters [from, from + count) of a piece hold no deleted
// character and no object, which CopyRun would copy as they are; `x` then
// grows as CopyRun would grow it, by the widths of those shown. The styles
// are looked up by format, the last two kept (letters of one face in two
// code pages alternate between two).
bool TRtWrapper::CopiedWhole(const TLine& piece, uint32_t from, uint32_t count, int64_t& x) const {
    const uint32_t hiddenMask = t_.HiddenStyleMask;
    uint32_t formats[2] = {UINT32_MAX, UINT32_MAX};
    uint32_t styles[2] = {0, 0};
    int64_t width = 0;
    for (uint32_t i = from; i < from + count; ++i) {
        const uint32_t format = piece.FormatAt(i);
        if (format != formats[0]) {
            std::swap(formats[0], formats[1]);
            std::swap(styles[0], styles[1]);
            if (format != formats[0]) {
                formats[0] = format;
                styles[0] = t_.Attrs().StyleOf(format);
            }
        }
        if (styles[0] & (afsDelete | afsIsObject)) return false;
        if (!(styles[0] & hiddenMask)) width += piece.WidthAt(i);
    }
    x += width;
    return true;
}

uint32_t TRtWrapper::CopyRun(TLine& line, uint32_t at, const TLine& from, TParPlace& source, uint32_t run, int64_t& x) {
    const uint32_t hiddenMask = t_.HiddenStyleMask;
    uint32_t stretch = 0;  // ordinary characters before the current one, not yet copied
    const auto copyStretch = [&](uint32_t end) {
        TLine::CopyChars(line, at, from, end - stretch, stretch);
        at += stretch;
        stretch = 0;
    };
    for (uint32_t k = 0; k < run; ++k, source.Advance()) {
        const uint32_t i = source.index;
        const uint32_t style = StyleAt(&from, i);
        if (style & afsDelete) {
            copyStretch(i);
            continue;
        }
        const int32_t w = from.HasAttrs() ? from.WidthAt(i) : 0;
        const bool noRoom = noWrap_ && from.HasAttrs() && x > available_;
        const bool object = from.HasAttrs() && (style & afsIsObject) && from.CharAt(i) >= kObjectChar &&
                            from.CharAt(i) <= kCodeCloseChar;
        if (noRoom || object) {
            copyStretch(i);
            TLine::CopyChars(line, at, from, i, 1);
            if (noRoom) line.SetWidthAt(at, 0);
            if (object) PlaceObject(line, from.FormatAt(i), x);
            ++at;
        } else {
            ++stretch;
        }
        if (from.HasAttrs()) x += (style & hiddenMask) ? 0 : w;
    }
    copyStretch(source.index);
    return at;
}

void TRtWrapper::PlaceObject(TLine& line, uint32_t format, int64_t x) {
    if (TTextObj* ref = t_.ObjRefs().GetItem(t_.Attrs().Format(format).reference)) {
        // A positioned object's x is its place on the page, which the line leaves alone.
        if (ref->kind == tokInFlow) ref->x = int32_t(std::min<int64_t>(origin_ + x, INT32_MAX));
        ref->line = &line;
    }
    line.flags |= lfHasObjects;
}

// The characters of the source's piece from the source on go into one
// piece, which waits for its wrap with the old pieces after it: the lines
// keep their number and places. Where the wrapped lines took the places of
// the pieces before the source's (a key took letters out), it takes the
// place of the source's piece; else (a key put letters in, the wrapped lines
// took that place too) those of the piece after it join it, and it takes
// that one's place, the piece after it taken out and freed with the old
// lines wrapped again. The source's piece ends before it; the caller links
// the new piece after the wrapped lines.
TLine* TRtWrapper::LeaveWaiting(const TParPlace& source, bool ownPlace) {
    TLine* piece = source.line;
    TLine* next = piece->next;
    const TLine* place = ownPlace ? piece : next;
    const uint32_t rest = piece->Length() - source.index;
    const uint32_t count = rest + (ownPlace ? 0 : next->Length());
    TLine* waiting = t_.NewLine(int32_t(count) + 4);
    if (piece->HasAttrs()) waiting->FillFormat(piece->FormatAt(source.index));
    TLine::CopyChars(*waiting, 0, *piece, source.index, rest);
    if (!ownPlace) TLine::CopyChars(*waiting, rest, *next, 0, next->Length());
    waiting->SetLength(count);
    if (waiting->HasAttrs()) waiting->SetFormatAt(count, place->FormatAt(place->Length()));
    waiting->flags = uint16_t(lfWrapWaits | lfChanged | (place->flags & lfPageStart));
    waiting->yPos = place->yPos;
    waiting->height = place->height;
    waiting->baseLine = place->baseLine;
    waiting->pageNumber = place->pageNumber;
    waiting->spaceAbove = place->spaceAbove;
    waiting->spaceBelow = place->spaceBelow;
    waiting->next = place->next;
    if (waiting->next) waiting->next->prev = waiting;
    waiting->prev = piece;
    piece->next = waiting;
    if (ownPlace) return waiting;
    next->next = nullptr;
    next->prev = nullptr;
    taken_ = next;
    return waiting;
}

// After a key the lines before the one before the key's stay as they are
// (what a line ends with changes only where the word it ends changes), and
// the old lines after the changed pieces are what a wrap gives once a new
// line starts where one of them does. Not where the old lines' places are
// kept, where text flows around objects, nor in a paragraph with objects or
// codes (a deletion marks their partners, which the wrap takes out).
bool TRtWrapper::FindKeptLines() {
    if (!edit_.line || storedLength_ || wrappingObjects_ || par_->IsCell()) return false;
    // A text without objects holds none in this paragraph: its lines need not be looked at.
    const bool bounded = t_.KeyWorkNearView();
    if (!bounded || t_.ObjRefs().First()) {
        for (const TLine* l = old_; l; l = l->next) {
            if (l->flags & lfHasObjects) return false;
        }
    }
    // The piece that holds the place: at a piece's start, the end of the
    // one before it (and of the empty ones before that).
    const TLine* holding = edit_.Holding().line;
    // The line before the one that holds the offset is wrapped again too.
    keptHead_ = holding->prev ? holding->prev->prev : nullptr;
    if (bounded) {
        if (edited_) unchangedFrom_ = edited_->next ? edited_->next->next : nullptr;
        return true;
    }
    for (const TLine* l = old_; l && edited_; l = l->next) {
        if (l != edited_) continue;
        unchangedFrom_ = l->next ? l->next->next : nullptr;
        break;
    }
    return true;
}

void TRtWrapper::Run(bool compare, uint8_t& change) {
    change = 0;
    old_ = par_->firstLine;
    leftTabs_ = par_->align != paralCenter && par_->align != paralRight;
    noWrap_ = par_->Has(pfNoWrap);
    storedLength_ = t_.KeepScreenLineBreaks || par_->Has(pfKeepLineBreaks);
    if (storedLength_) {
        for (TLine* l = old_; l; l = l->next) oldLengths_.push_back(l->Length());
    }
    const bool tracking = !t_.CursorTrackingSuspended;
    if (storedLength_) {
        int32_t n = 0;
        for (TLine* l = old_; l && int32_t(pageStarts_.size()) < kMaxStoredPageStarts; l = l->next, ++n) {
            if (l->flags & lfPageStart) pageStarts_.push_back(n);
        }
    }
    int32_t unused = 0;
    wrappingObjects_ = t_.GetWrapAroundOffset(par_, old_->yPos, nullptr, unused, std::max<int32_t>(old_->height, 1));
    const bool afterKey = FindKeptLines();
    // After a key in a paragraph without a selection, the positions on the
    // old lines wrapped again are all there is to carry over (found once
    // those are known); else they are found in a walk over all the lines.
    const auto onAPiece = [this](const TRtPosition& p) { return p.par != par_ || p.line; };
    positionsInRun_ = afterKey && t_.KeyWorkNearView() && !t_.SelStart.IsSet() && !t_.SelEnd.IsSet() &&
                      onAPiece(t_.Cursor);
    if (tracking && !positionsInRun_) RememberPositions();

    // The old lines wrapped again: those after the kept ones.
    TLine* const oldRest = keptHead_ ? keptHead_->next : old_;
    const int32_t oldFirstHeight = oldRest->height;
    const int32_t firstY = oldRest->yPos;

    TLine* first = keptHead_ ? old_ : nullptr;
    TLine* last = keptHead_;
    TLine* wrappedFirst = nullptr;
    TLine* keptTail = nullptr;  // the first old line kept after the wrapped ones
    TParPlace source{oldRest, 0};
    int32_t lineIndex = 0;
    for (const TLine* l = old_; storedLength_ && l != oldRest; l = l->next) ++lineIndex;
    int32_t y = firstY;
    // The old lines the source has reached, each walked once, and whether the changed pieces lie behind it.
    const TLine* walked = oldRest;
    int32_t walkedCount = 0;  // the old lines before `walked`
    int32_t wrappedCount = 0;
    bool pastChange = false;
    bool more = true;
    while (more) {
        const bool firstLine = first == nullptr;
        ComputeEdges(firstLine, y, last ? last->height : old_->height);
        const TParPlace lineStart = source;
        TScan scan = ScanLine(source, lineIndex, firstLine);
        Hyphenate(scan, lineStart);
        const int32_t count = KeepClusters(lineStart, KeepPairs(lineStart, scan.endOfPar || scan.lineFeedEnd || storedLength_
                                                                               ? std::max(scan.count, 0)
                                                                               : DecideCount(scan)));
        TParPlace copyFrom = lineStart;
        TLine* line = CopyLine(copyFrom, count == 0 && !scan.endOfPar ? 1 : count, scan.hyphenEnd);
        source = copyFrom;
        const bool atEnd = !source.Settle();
        Justify(*line, lineStart, count, atEnd && !scan.lineFeedEnd, firstLine);
        line->yPos = y;
        line->prev = last;
        if (last) {
            last->next = line;
        } else {
            first = line;
        }
        if (!wrappedFirst) wrappedFirst = line;
        last = line;
        y += line->height;
        ++lineIndex;
        ++wrappedCount;
        more = !atEnd;
        if (more && unchangedFrom_) {
            for (; walked && walked != source.line; walked = walked->next, ++walkedCount) {
                pastChange = pastChange || walked == unchangedFrom_;
            }
            pastChange = pastChange || walked == unchangedFrom_;
            if (pastChange && source.index == 0) {
                keptTail = source.line;
                break;
            }
            if (pastChange && y > horizon_ && source.line->next) {
                keptTail = waiting_ = LeaveWaiting(source, walked == source.line && walkedCount == wrappedCount);
                break;
            }
        }
        if (atEnd && scan.lineFeedEnd) {
            // A line break at the very end is followed by an empty line, in
            // the look of the break (not of the attribute current when the
            // paragraph happens to be wrapped: it gives the line its height).
            TLine* empty = t_.NewLine(4);
            if (empty->HasAttrs() && line->HasAttrs()) {
                empty->FillFormat(line->FormatAt(line->Length()));
                empty->SetWidthAt(0, 0);
            }
            empty->prev = last;
            last->next = empty;
            last = empty;
        }
    }
    NoteOldRun(oldRest, keptTail, tracking && positionsInRun_);
    // The old lines wrapped again end where the kept ones start.
    if (keptTail) {
        keptTail->prev->next = nullptr;
        keptTail->prev = last;
        last->next = keptTail;
    }
    if (tracking && positionsInRun_) {
        RestorePositions(wrappedFirst, waiting_ ? waiting_->next : keptTail);
    } else if (tracking) {
        RestorePositions(first);
    }
    // The piece left waiting stands where the old line it took the place of stood, as high.
    const int32_t waitingHeight = waiting_ ? waiting_->height : 0;
    // Vertical layout inside the paragraph.
    int32_t lineY = firstY;
    for (TLine* l = wrappedFirst; l != keptTail; l = l->next) {
        l->yPos = lineY;
        t_.MeasureLineHeight(par_, l);
        lineY += l->height;
    }
    if (waiting_) t_.MeasureLineHeight(par_, waiting_);
    if (t_.notingShownLines_) {
        NoteShownLines(wrappedFirst, oldRest, keptTail);
        // The kept lines show what they showed, where they showed it.
        if (afterKey) NoteKeptNear(wrappedFirst->prev, false);
        NoteKeptNear(keptTail, true);
    }
    int32_t oldTotal = 0;
    for (TLine* l = oldRest; l; l = l->next) oldTotal += l->height;
    if (taken_) oldTotal += taken_->height;
    int32_t newTotal = 0;
    for (TLine* l = wrappedFirst; l != keptTail; l = l->next) newTotal += l->height;
    if (waiting_) newTotal += waiting_->height;
    heightChange_ = newTotal - oldTotal;
    if (compare) {
        if (par_->IsCell()) t_.UpdatePageLayout(nullptr);
        // A piece left waiting in the place of one taken out stands for that one; one in the
        // place of the source's piece, for the last old line wrapped.
        const TLine* wrappedEnd = waiting_ && !taken_ ? waiting_->next : keptTail;
        if (newTotal - (taken_ ? waiting_->height : 0) != oldTotal - (taken_ ? taken_->height : 0) ||
            wrappedFirst->height != oldFirstHeight || !SameLineHeights(wrappedFirst, wrappedEnd, oldRest)) {
            change = 3;
        }
        if (waiting_ && waiting_->height != waitingHeight) change = 3;
        ClearChangedNear(wrappedFirst->prev, false);
        ClearChangedNear(keptTail, true);
        if (waiting_) waiting_->flags |= lfChanged;
        TLine* o = oldRest;
        for (TLine* n = wrappedFirst; n != keptTail; n = n->next, o = o ? o->next : nullptr) {
            n->flags &= ~lfChanged;
            if (!o) {
                n->flags |= lfChanged;
                change = std::max<uint8_t>(change, 1);
                continue;
            }
            n->pageNumber = o->pageNumber;
            n->spaceAbove = o->spaceAbove;
            n->spaceBelow = o->spaceBelow;
            if (change < 3 && !par_->IsCell()) {
                // The same lines of the same heights: the pages stay as they were laid out.
                n->yPos = o->yPos;
                n->flags = uint16_t((n->flags & ~lfPageStart) | (o->flags & lfPageStart));
            }
            if (change >= 2) continue;
            if (n->height != o->height && n != wrappedFirst) {
                change = 2;
                continue;
            }
            // An old piece the edit changed (letters typed into it) showed
            // what it held before: the same characters in it are news.
            bool same = !(o->flags & lfChanged) && n->Length() == o->Length() && n->justAdd == o->justAdd &&
                        std::equal(n->Text(), n->Text() + n->Length(), o->Text());
            for (uint32_t i = 0; same && n->HasAttrs() && o->HasAttrs() && i < n->Length(); ++i) {
                same = n->WidthAt(i) == o->WidthAt(i) && n->FormatAt(i) == o->FormatAt(i);
            }
            if (!same) {
                n->flags |= lfChanged;
                change = std::max<uint8_t>(change, 1);
            }
        }
    }
    if (storedLength_) {
        int32_t n = 0;
        for (TLine* l = first; l; l = l->next, ++n) {
            if (std::find(pageStarts_.begin(), pageStarts_.end(), n) != pageStarts_.end()) l->flags |= lfPageStart;
        }
    }
    TRtRTFText::FreeLineChain(oldRest);
    TRtRTFText::FreeLineChain(taken_);
    par_->firstLine = first;
}

void TRtWrapper::NoteKeptLine(const TLine* line) const {
    if (!(line->flags & lfChanged)) t_.shownLines_.push_back({line, line->yPos});
}

// (Lines outside the band keep a mark of change they may have: they are
// painted once more than needed, if ever, and never moved as pixels.)
void TRtWrapper::ClearChangedNear(TLine* from, bool forward) const {
    ForLinesInBand(from, forward, t_.KeyBand(), [](TLine* l) { l->flags &= ~lfChanged; });
}

void TRtWrapper::NoteKeptNear(TLine* from, bool forward) const {
    ForLinesInBand(from, forward, t_.KeyBand(), [this](TLine* l) { NoteKeptLine(l); });
}

void TRtWrapper::NoteShownLines(const TLine* first, const TLine* old, const TLine* end) const {
    const TLine* o = old;
    uint32_t oldAt = 0;
    uint32_t at = 0;
    for (const TLine* n = first; n != end; at += n->Length(), n = n->next) {
        // The old pieces are walked by the place of their first character; empty ones show nothing.
        while (o && (oldAt < at || (o->Length() == 0 && n->Length() > 0))) {
            oldAt += o->Length();
            o = o->next;
        }
        if (o && oldAt == at && ShowsTheSame(*n, *o)) t_.shownLines_.push_back({n, o->yPos});
    }
}

// The same characters in the same attributes and widths, as high and as
// stretched, in a piece that no edit touched since it was laid out.
bool TRtWrapper::ShowsTheSame(const TLine& n, const TLine& o) {
    if ((o.flags & lfChanged) || n.Length() != o.Length() || n.height != o.height || n.baseLine != o.baseLine ||
        n.justFirst != o.justFirst || n.justAdd != o.justAdd || n.justRest != o.justRest ||
        n.HasAttrs() != o.HasAttrs() || !std::equal(n.Text(), n.Text() + n.Length(), o.Text())) {
        return false;
    }
    for (uint32_t i = 0; n.HasAttrs() && i < n.Length(); ++i) {
        if (n.WidthAt(i) != o.WidthAt(i) || n.FormatAt(i) != o.FormatAt(i)) return false;
    }
    return true;
}

// ---- the operations

// Both chains (the first up to `aEnd`) have as many lines, each as high as its partner.
bool TRtWrapper::SameLineHeights(const TLine* a, const TLine* aEnd, const TLine* b) {
    for (; a != aEnd && b; a = a->next, b = b->next) {
        if (a->height != b->height) return false;
    }
    return a == aEnd && !b;
}

int32_t TRtRTFTextPaint::WrapParagraph(TParagraph* par, bool compare, uint8_t& change, TParPlace edit,
                                       const TLine* edited, int32_t horizon) {
    change = 0;
    if (!par || loading_ || NoCanvas() || PaintLocked) return 0;
    par->flags &= ~pfChanged;
    // An edit that took a cell's row away (a deletion from a row that opens
    // the text into the paragraphs after it) leaves it a paragraph as wide as
    // the text: the pagination would make it one after this wrap.
    RepairCellFlags(par);
    if (!par->firstLine) par->firstLine = NewLine(4);
    TLine* only = par->firstLine;
    if (!only->next && only->Length() == 0) {
        const uint16_t oldHeight = only->height;
        // An emptied line holds no object, ends with no hyphen and has no blank to stretch.
        only->flags &= ~(lfHasObjects | lfHyphenEnd);
        only->justFirst = only->justAdd = only->justRest = 0;
        MeasureLineHeight(par, only);
        UpdateParObjectEdges(par);
        if (compare) {
            only->flags |= lfChanged;  // an empty paragraph's line is new or was emptied
            // Emptied, it takes its end's font: the pages below move with its height.
            if (only->height != oldHeight) change = 3;
        }
        return only->height - oldHeight;
    }
    if (par->Has(pfOneAttr) && only->HasAttrs()) {
        const uint32_t format = only->Length() > 0 ? only->FormatAt(0) : FormatOf(par->markAttr);
        for (TLine* l = only; l; l = l->next) {
            if (l->HasAttrs()) l->FillFormat(format);
        }
    }
    if (KeepLoadedLineBreaks && only->HasAttrs()) {
        ComputeTabsAndJustify(par);
        return 0;
    }
    int64_t remarkedAbove = -1;
    const int64_t keyAt = edit.line ? OffsetInParagraph(par, edit.line, int32_t(edit.index)) : -1;
    if (OnSpellCheckWord && !Printing) {
        ScanParagraphWords(par, false);
        remarkedAbove = WidenKeyToRemarks(par, edit, edited);
    }
    // A waiting piece known before the wrap is known after it, unless the wrap took it.
    const bool waitingKnown = par == wrapWaitPar_ && KnownWaitingPiece();
    TRtWrapper wrapper(*this, par);
    // Where page numbers or the page count show, no line waits below the
    // horizon: the count the fields measure at after the key is that of
    // every line (a waiting line wrapped later may add or take a page).
    wrapper.AfterKey(edit, edited, horizon != INT32_MAX && HasPageFields() ? INT32_MAX : horizon);
    const bool placesHeld = TLineStarts::Held();
    wrapper.Run(compare, change);
    TLineStarts::Rewrapped(placesHeld, par, wrapper.LastKept());
    // The lines the wrap rewrote above the key's for a word's marks change
    // with it (where the key changed the lines' heights, only those from
    // the key's on are compared with the old ones).
    if (compare && remarkedAbove >= 0) MarkLinesChanged(par, remarkedAbove, keyAt);
    UpdateParObjectEdges(par);
    TLine* left = const_cast<TLine*>(wrapper.Waiting());
    if (left || par == wrapWaitPar_) NoteWaitingWrap(par, left, !waitingKnown || wrapper.WrappedWaiting());
    return wrapper.HeightChange();
}

void TRtRTFTextPaint::RewrapPar(TParagraph* par) {
    uint8_t change = 0;
    WrapParagraph(par, true, change);
}

void TRtRTFTextPaint::UpdateParObjectEdges(TParagraph* par) {
    if (!par) return;
    const int32_t left = GetParLeft(par, true);
    const int32_t right = GetParRight(par, true);
    for (TParObject* o = par->objects; o; o = o->next) {
        if (auto* rect = dynamic_cast<TParRectObject*>(o)) {
            rect->left = left;
            rect->right = right;
        }
    }
    if (par->extra) {
        par->extra->layoutA = left;
        par->extra->layoutB = right;
    }
}

void TRtRTFTextPaint::UpdateParRectObjects() {
    for (TParagraph* p = FirstPar(); p; p = p->next) UpdateParObjectEdges(p);
}
