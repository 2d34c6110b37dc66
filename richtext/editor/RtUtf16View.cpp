#include "richtext/editor/RtUtf16View.h"

#include "foundation/CharsetText.h"
#include "richtext/editor/RtEditText.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/RtLetterEdges.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using TView = TRtUtf16View;

constexpr char16_t kObjectReplacement = 0xFFFC;
constexpr char16_t kLineSeparator = 0x2028;

}  // namespace

// A place between two bytes of a paragraph, counted on from its first line.
TRtPosition TView::BytesAway(TRtPosition at, int64_t bytes) {
    while (bytes < 0) {
        if (at.offset >= -bytes) {
            at.offset += int32_t(bytes);
            return at;
        }
        bytes += at.offset;
        if (!at.line->prev) return {at.par, at.line, 0};
        at.line = at.line->prev;
        at.offset = int32_t(at.line->Length());
    }
    while (bytes > 0) {
        const int64_t rest = int64_t(at.line->Length()) - at.offset;
        if (rest >= bytes) {
            at.offset += int32_t(bytes);
            return at;
        }
        bytes -= rest;
        if (!at.line->next) return {at.par, at.line, int32_t(at.line->Length())};
        at.line = at.line->next;
        at.offset = 0;
    }
    return at;
}

// The same place as the end of the line before where it starts a line, so
// that the bytes before it are in its own line.
TRtPosition TView::EndingLine(TRtPosition at) {
    while (at.offset == 0 && at.line->prev) at = {at.par, at.line->prev, int32_t(at.line->prev->Length())};
    return at;
}

// The same place as the start of the next line where it ends a line, so
// that the byte after it is in its own line.
TRtPosition TView::StartingLine(TRtPosition at) {
    while (at.offset == int32_t(at.line->Length()) && at.line->next) at = {at.par, at.line->next, 0};
    return at;
}

namespace {

bool AtParagraphStart(const TRtPosition& at) { return TView::EndingLine(at).offset == 0; }
bool AtParagraphEnd(const TRtPosition& at) {
    const TRtPosition end = TView::StartingLine(at);
    return end.offset == int32_t(end.line->Length());
}

}  // namespace

TRtPosition TView::ParagraphStartOf(TParagraph* par) { return {par, par->firstLine, 0}; }
TRtPosition TView::ParagraphEndOf(TParagraph* par) {
    TLine* last = TRtRTFText::GetLastLine(par);
    return {par, last, int32_t(last->Length())};
}

namespace {

// A letter's edge at or after a place: a place inside a letter (TRtLetterEdges) moved past it.
TRtPosition EdgeAfter(const TRtEditText& t, const TRtPosition& at) {
    const TRtPosition p = TView::StartingLine(at);
    return TRtLetterEdges::PartsLetter(t, p.line, p.offset) ? TView::BytesAway(at, 1) : at;
}

// A letter's edge at or before a place.
TRtPosition EdgeBefore(const TRtEditText& t, const TRtPosition& at) {
    const TRtPosition p = TView::StartingLine(at);
    return TRtLetterEdges::PartsLetter(t, p.line, p.offset) ? TView::BytesAway(at, -1) : at;
}

}  // namespace

bool TView::SamePlace(const TRtPosition& a, const TRtPosition& b) { return TView::EndingLine(a) == TView::EndingLine(b); }

// A byte of the stretch, `at` bytes from its first, read as TRtLetterEdges reads it: a letter begun,
// or the second byte of the letter before.
void TView::AddByte(TRtLetterEdges& edges, const TLine* line, uint32_t index, int32_t at) {
    const auto byte = uint8_t(line->CharAt(index));
    if (!(line->HasAttrs() ? edges.Starts(byte, line->FormatAt(index)) : edges.StartsPlain(byte))) {
        text_.back() = edges.Code(lastByte_, byte);
        return;
    }
    text_.push_back(byte == 1 ? kObjectReplacement : byte == 10 ? kLineSeparator : edges.Code(byte));
    starts_.push_back(at);
    lastByte_ = byte;
}

// The whole letters of a paragraph from `before` bytes before a place to
// `after` bytes after it (as far as the paragraph goes).
TView::TRtUtf16View(const TRtEditText& t, const TRtPosition& at, int64_t before, int64_t after) {
    // Both ends as line ends where they start a line: the last's line is never the first's line's before.
    first_ = TView::EndingLine(EdgeAfter(t, TView::BytesAway(at, -before)));
    const TRtPosition last = TView::EndingLine(EdgeBefore(t, TView::BytesAway(at, after)));
    fromParagraphStart_ = AtParagraphStart(first_);
    toParagraphEnd_ = AtParagraphEnd(last);
    TRtLetterEdges edges(t);
    int32_t byte = 0;
    for (const TLine* l = first_.line;; l = l->next) {
        const uint32_t from = l == first_.line ? uint32_t(first_.offset) : 0;
        const uint32_t to = l == last.line ? uint32_t(last.offset) : l->Length();
        for (uint32_t i = from; i < to; ++i, ++byte) AddByte(edges, l, i, byte);
        if (l == last.line) break;
    }
    starts_.push_back(byte);
    unit_ = UnitOf(at);
}

// The bytes from the stretch's first to a place at or after it in the same paragraph.
int32_t TView::BytesFrom(const TRtPosition& first, const TRtPosition& at) {
    int64_t bytes = -first.offset;
    for (const TLine* l = first.line; l && l != at.line; l = l->next) bytes += l->Length();
    return int32_t(bytes + at.offset);
}

namespace {


// Counts the UTF-16 units of letters as the view reads them, run by run.
class TUnitCounter {
public:
    // Plain: every byte read as TRtLetterEdges reads it (the check of the counts).
    explicit TUnitCounter(const TRtEditText& t, bool plain = false) : text_(t), edges_(t), plain_(plain) {}

    int64_t Units() const { return units_; }

    void ParagraphEnd() {
        ++units_;
        edges_.Restart();
    }

    void Count(const TLine* line, uint32_t from, uint32_t to) {
        const auto* text = reinterpret_cast<const uint8_t*>(line->Text());
        if (!line->HasAttrs()) {
            for (uint32_t i = from; i < to; ++i) units_ += edges_.StartsPlain(text[i]) ? 1 : 0;
            return;
        }
        if (!plain_ && line->IsUniform() && to == line->Length()) {
            // The letters of two bytes at the piece's end pair by turns.
            if (stamp_ == 0) stamp_ = text_.LeadTailStamp();
            const uint32_t tail = text_.LeadTail(line, stamp_);
            units_ += edges_.CountEndingInLeads(text + from, to - from, line->FormatAt(from), tail);
            return;
        }
        for (uint32_t i = from; i < to;) {
            const uint32_t format = line->FormatAt(i);
            uint32_t end = line->IsUniform() ? to : i + 1;
            while (end < to && line->FormatAt(end) == format) ++end;
            units_ += edges_.Count(text + i, end - i, format);
            i = end;
        }
    }

private:
    const TRtEditText& text_;
    TRtLetterEdges edges_;
    const bool plain_;
    uint32_t stamp_ = 0;  // of the pieces' kept lead tails, taken at the first
    int64_t units_ = 0;
};

}  // namespace

// The units from one place to another at or after it (places at letter
// edges), each paragraph end one more, without decoding the letters.
int64_t TView::UnitsBetween(const TRtEditText& t, const TRtPosition& from, const TRtPosition& to) {
    return UnitsCounted(t, from, to, false);
}

int64_t TView::UnitsCounted(const TRtEditText& t, const TRtPosition& from, const TRtPosition& to, bool plain) {
    TUnitCounter counter(t, plain);
    TRtPosition at = from;
    for (;;) {
        const uint32_t end = at.line == to.line ? uint32_t(to.offset) : at.line->Length();
        counter.Count(at.line, uint32_t(at.offset), end);
        if (at.line == to.line) break;
        if (at.line->next) {
            at = {at.par, at.line->next, 0};
        } else if (at.par->next) {
            counter.ParagraphEnd();
            at = TView::ParagraphStartOf(at.par->next);
        } else {
            break;
        }
    }
    return counter.Units();
}

namespace {

// How many lines before a place's own the count of letters is kept too: a
// key's wrap breaks the lines from the one before its own anew, and an
// undo puts back a stretch from a little before an edit, which leave these
// where they were (a paste of a kilobyte too).
constexpr int32_t kCountedLinesBack = 8;
constexpr int32_t kCountedLinesFarBack = 64;

}  // namespace

int64_t TView::UnitsFromTextStart(const TRtEditText& t, const TRtPosition& at) {
    TParagraph* const par = at.par;
    const int64_t beforePar = par->prev ? UnitsBetween(t, ParagraphStartOf(t.FirstPar()), ParagraphStartOf(par)) : 0;
    const int32_t offset = OffsetOf(at);
    int32_t from = 0;
    int64_t count = 0;
    if (!TLineStarts::CountBefore(par, offset, from, count)) {
        from = 0;
        count = 0;
    }
    int64_t units = count;
    if (from < offset) {
        const TRtPosition first = StartingLine(PositionAt(par, from));
        // The starts of lines some lines before the place's, whose counts are kept with the place's own.
        const TLine* back = at.line;
        const TLine* farBack = at.line;
        for (int32_t n = 0; n < kCountedLinesFarBack && farBack->prev && farBack != first.line; ++n) {
            farBack = farBack->prev;
            if (n < kCountedLinesBack) back = farBack;
        }
        TUnitCounter counter(t);
        int32_t lineStart = from - first.offset;
        for (const TLine* l = first.line;; l = l->next) {
            const uint32_t end = l == at.line ? uint32_t(at.offset) : l->Length();
            if (l != first.line && (l == back || l == farBack) && end > 0) {
                // Kept where a letter starts at the line's start (its first byte counts one).
                const int64_t before = counter.Units();
                counter.Count(l, 0, 1);
                if (counter.Units() > before) {
                    TLineStarts::KeepCountBefore(par, lineStart, count + before);
                    TLineStarts::KeepLetterStart(par, l, lineStart);
                }
                counter.Count(l, 1, end);
            } else {
                counter.Count(l, l == first.line ? uint32_t(first.offset) : 0, end);
            }
            if (l == at.line || !l->next) break;
            lineStart += int32_t(l->Length());
        }
        units = count + counter.Units();
    }
    TLineStarts::KeepCountBefore(par, offset, units);
    const int64_t answer = beforePar + units;
    if (TLineStarts::Checking()) {
        const int64_t walked = UnitsCounted(t, ParagraphStartOf(t.FirstPar()), at, true);
        if (walked != answer) {
            std::fprintf(stderr, "TRtUtf16View: units before a place counted from a kept line %lld, walked %lld\n",
                         static_cast<long long>(answer), static_cast<long long>(walked));
            std::abort();
        }
    }
    return answer;
}

namespace {

// Whether letters may be taken over the end between a paragraph and the next:
// never from a table cell nor into one.
bool Joinable(const TParagraph* par, const TParagraph* next) { return next && !par->IsCell() && !next->IsCell(); }

}  // namespace

// The place `units` units from a place (paragraph ends one each), cut at the
// text's start and end and at a table cell's edges.
TRtPosition TView::UnitsAway(const TRtEditText& t, TRtPosition at, int64_t units) {
    const auto bytesFor = [](int64_t n) { return std::min<int64_t>(2 * n + 2, INT32_MAX / 2); };
    while (units < 0) {
        const TView n(t, at, bytesFor(-units), 0);
        if (n.Unit() >= -units) return n.PlaceOfUnit(n.Unit() + int32_t(units));
        units += n.Unit();
        if (!n.FromParagraphStart()) {
            // Its start was moved on to a letter's edge.
            at = n.First();
            continue;
        }
        TParagraph* prev = at.par->prev;
        if (!prev || !Joinable(prev, at.par)) return n.PlaceOfUnit(0);
        ++units;
        at = TView::ParagraphEndOf(prev);
    }
    while (units > 0) {
        const TView n(t, at, 0, bytesFor(units));
        const int32_t left = n.Units() - n.Unit();
        if (left >= units) return n.PlaceOfUnit(n.Unit() + int32_t(units));
        units -= left;
        if (!n.ToParagraphEnd()) {
            at = n.PlaceOfUnit(n.Units());
            continue;
        }
        if (!Joinable(at.par, at.par->next)) return n.PlaceOfUnit(n.Units());
        --units;
        at = TView::ParagraphStartOf(at.par->next);
    }
    return at;
}

int32_t TView::OffsetOf(const TRtPosition& at) { return TRtRTFText::OffsetInParagraph(at.par, at.line, at.offset); }

TRtPosition TView::PositionAt(TParagraph* par, int32_t offset) {
    TLine* line = TRtRTFText::LocateInParagraph(par, offset);
    return {par, line, offset};
}

// Whether the paragraph holds the bytes from a place on (its lines read
// from there alone, whatever the paragraph's length).
bool TView::Holds(TRtPosition at, std::string_view bytes) {
    at = TView::StartingLine(at);
    for (size_t i = 0; i < bytes.size();) {
        if (at.offset >= int32_t(at.line->Length())) {
            if (!at.line->next) return false;
            at = {at.par, at.line->next, 0};
            continue;
        }
        if (at.line->CharAt(uint32_t(at.offset++)) != bytes[i++]) return false;
    }
    return true;
}

int32_t TView::UnitOf(const TRtPosition& place) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), BytesFrom(first_, place));
    return std::max(0, int32_t(after - starts_.begin()) - 1);
}

TRtPosition TView::PlaceOfUnit(int32_t unit) const {
    return BytesAway(first_, starts_[size_t(std::clamp(unit, 0, Units()))]);
}

std::u16string TView::Entering(std::u16string_view letters) { return WholeLetters(letters); }

// The code pages spell some letters as a base letter and its marks
// (Windows-1258 "ê" and an acute tone mark), which were whole as typed and
// as other programs expect them: each letter and the marks after it go out
// composed into one where Unicode has it (canonical composition). Letters
// stay as the code page gives them where nothing composes: marks keep the
// order they were typed in (a Hebrew point before or after a vowel), and a
// compatibility ideograph of the Korean and Japanese code pages stays
// itself, not its unified twin.
QString TView::Leaving(const QString& text) {
    const auto width = [&text](qsizetype at) {
        return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    };
    const auto isMark = [&text, &width](qsizetype at) {
        return QChar::isMark(width(at) == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : char32_t(text[at].unicode()));
    };
    QString letters;
    letters.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype base = at + width(at);
        qsizetype end = base;
        while (end < text.size() && isMark(end)) end += width(end);
        const QString cluster = text.mid(at, end - at);
        const QString composed = end > base ? cluster.normalized(QString::NormalizationForm_C) : cluster;
        letters += composed.size() < cluster.size() ? composed : cluster;
        at = end;
    }
    return letters;
}
