#include "richtext/editor/RtUtf16View.h"

#include "foundation/CharsetText.h"
#include "richtext/editor/RtEditText.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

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

uint8_t CharsetOf(const TRtEditText& t, const TLine* line, uint32_t index) {
    const uint8_t font = line->HasAttrs() ? t.Attrs().Format(line->FormatAt(index)).font : t.CurrentAttr.font;
    const auto& fonts = t.Header().Fonts;
    const int32_t charset = font < fonts.size() ? fonts[font].charset : 0;
    return uint8_t(std::max(charset, 0));
}

// Whether the byte after a place is a Vietnamese tone mark that reads as one
// letter with the byte before it.
bool ToneMarkAfter(const TRtEditText& t, const TRtPosition& at) {
    const TRtPosition before = TView::EndingLine(at);
    const TRtPosition after = TView::StartingLine(at);
    if (before.offset == 0 || after.offset >= int32_t(after.line->Length())) return false;
    const auto [baseLine, base] = std::pair{before.line, uint32_t(before.offset - 1)};
    if (CharsetOf(t, baseLine, base) != kVietnameseCharset ||
        CharsetOf(t, after.line, uint32_t(after.offset)) != kVietnameseCharset) {
        return false;
    }
    return VietnameseLetter(uint8_t(baseLine->CharAt(base)), uint8_t(after.line->CharAt(uint32_t(after.offset)))) != 0;
}

// The byte after a place in its paragraph and its charset; false at the paragraph's end.
struct TByte {
    uint8_t byte = 0;
    uint8_t charset = 0;
};

bool ByteAfter(const TRtEditText& t, const TRtPosition& at, TByte& out) {
    const TRtPosition p = TView::StartingLine(at);
    if (p.offset >= int32_t(p.line->Length())) return false;
    out = {uint8_t(p.line->CharAt(uint32_t(p.offset))), CharsetOf(t, p.line, uint32_t(p.offset))};
    return true;
}

}  // namespace

bool TView::SamePlace(const TRtPosition& a, const TRtPosition& b) { return TView::EndingLine(a) == TView::EndingLine(b); }

namespace {

// Whether a letter surely ends with the byte after a place: a byte of a
// code page of one byte a letter, no lead byte, or a lead byte before
// another run or the paragraph's end (which stands alone).
bool LetterEndsAfter(const TRtEditText& t, const TRtPosition& at) {
    TByte b, next;
    if (!ByteAfter(t, at, b)) return true;
    if (!IsDoubleByteCharset(b.charset) || !CharsetLeadBytes(b.charset)[b.byte]) return true;
    return !ByteAfter(t, TView::BytesAway(at, 1), next) || next.charset != b.charset;
}

bool MayPartLetter(const TRtEditText& t, const TRtPosition& at) {
    return !AtParagraphStart(at) && !LetterEndsAfter(t, TView::BytesAway(at, -1));
}

// How far back from a place the bytes are read for a letter's edge before it.
constexpr int32_t kEdgeSearchBytes = 64;

// A letter's edge at or after `from`, up to `at`, a letter's edge. Bytes
// that may each start a letter of two (a lead byte before a byte of its
// run) pair up from the nearest place before them known to be a letter's
// edge, found a few bytes back. Where there is none so near (Chinese
// letters of a code page whose second bytes are lead bytes too) and every
// byte up to `at` is such a byte, they pair up towards `at` (a lead byte
// alone at a run's end, which no typing makes, would part them otherwise);
// else the edge is after the first byte that surely ends a letter.
TRtPosition EdgeAfter(const TRtEditText& t, const TRtPosition& from, const TRtPosition& at) {
    TRtPosition edge = from;
    if (MayPartLetter(t, from)) {
        int32_t pairing = 1;  // bytes before `from` that pair up
        TRtPosition q = TView::BytesAway(from, -1);
        while (pairing < kEdgeSearchBytes && MayPartLetter(t, q)) {
            q = TView::BytesAway(q, -1);
            ++pairing;
        }
        if (pairing < kEdgeSearchBytes) {
            if (pairing % 2 == 1) edge = TView::BytesAway(from, 1);
        } else {
            int32_t between = 0;
            bool found = false;
            for (q = from; !TView::SamePlace(q, at); q = TView::BytesAway(q, 1), ++between) {
                const TRtPosition after = TView::BytesAway(q, 1);
                if (!TView::SamePlace(after, at) && LetterEndsAfter(t, q)) {
                    edge = after;
                    found = true;
                    break;
                }
            }
            if (!found && between % 2 == 1) edge = TView::BytesAway(from, 1);
        }
    }
    return ToneMarkAfter(t, edge) ? TView::BytesAway(edge, 1) : edge;
}

// A letter's edge at or before `to`, back to `at`, a letter's edge: the
// letters from `at` on read as far as `to`.
TRtPosition EdgeBefore(const TRtEditText& t, const TRtPosition& to, const TRtPosition& at) {
    TRtPosition edge = to;
    if (MayPartLetter(t, to)) {
        int32_t between = 0;
        bool found = false;
        for (TRtPosition q = to; !TView::SamePlace(q, at);) {
            q = TView::BytesAway(q, -1);
            ++between;
            if (LetterEndsAfter(t, q)) {
                edge = TView::BytesAway(q, 1);
                found = true;
                break;
            }
        }
        if (!found && between % 2 == 1) edge = TView::BytesAway(to, -1);
    }
    return ToneMarkAfter(t, edge) ? TView::BytesAway(edge, -1) : edge;
}

}  // namespace

// The bytes of one run in one charset, added to the letters from byte `first` of the stretch.
void TView::AddRun(const std::string& run, uint8_t charset, int32_t first) {
    const TCharsetText decoded = DecodeCharsetText(run, charset);
    uint32_t start = 0;
    for (size_t i = 0; i < decoded.Text.size(); ++i) {
        char16_t unit = decoded.Text[i];
        const uint32_t end = decoded.ByteEnd[i];
        if (end - start == 1) {
            const auto byte = uint8_t(run[start]);
            if (byte == 1) unit = kObjectReplacement;
            if (byte == 10) unit = kLineSeparator;
            // A Vietnamese letter kept as its base and a tone mark reads as one letter.
            if (charset == kVietnameseCharset && start > 0 && !text_.empty() &&
                starts_.back() == first + int32_t(start) - 1) {
                if (const char16_t whole = VietnameseLetter(uint8_t(run[start - 1]), byte)) {
                    text_.back() = whole;
                    start = end;
                    continue;
                }
            }
        }
        text_.push_back(unit);
        starts_.push_back(first + int32_t(start));
        start = end;
    }
}

// The letters of a paragraph from `before` bytes before a place to `after`
// bytes after it (as far as the paragraph goes), widened to whole letters.
TView::TRtUtf16View(const TRtEditText& t, const TRtPosition& at, int64_t before, int64_t after) {
    // Both ends as line ends where they start a line: the last's line is never the first's line's before.
    first_ = TView::EndingLine(EdgeAfter(t, TView::BytesAway(at, -before), at));
    const TRtPosition last = TView::EndingLine(EdgeBefore(t, TView::BytesAway(at, after), at));
    fromParagraphStart_ = AtParagraphStart(first_);
    toParagraphEnd_ = AtParagraphEnd(last);
    std::string run;
    uint8_t runCharset = 0;
    int32_t runStart = 0;
    int32_t byte = 0;
    for (const TLine* l = first_.line;; l = l->next) {
        const uint32_t from = l == first_.line ? uint32_t(first_.offset) : 0;
        const uint32_t to = l == last.line ? uint32_t(last.offset) : l->Length();
        for (uint32_t i = from; i < to; ++i, ++byte) {
            const uint8_t charset = CharsetOf(t, l, i);
            if (charset != runCharset && !run.empty()) {
                AddRun(run, runCharset, runStart);
                run.clear();
            }
            if (run.empty()) runStart = byte;
            runCharset = charset;
            run += l->CharAt(i);
        }
        if (l == last.line) break;
    }
    if (!run.empty()) AddRun(run, runCharset, runStart);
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


// Counts the UTF-16 units of letters as ImLettersAround reads them, run by run.
class TUnitCounter {
public:
    explicit TUnitCounter(const TRtEditText& t) : t_(t) {}

    int64_t Units() const { return units_; }

    void ParagraphEnd() {
        ++units_;
        runCharset_ = -1;
    }

    void Count(const TLine* line, uint32_t from, uint32_t to) {
        const auto* text = reinterpret_cast<const uint8_t*>(line->Text());
        if (!line->HasAttrs()) {
            if (from < to) CountRun(text + from, to - from, CharsetOf(t_, line, from));
            return;
        }
        for (uint32_t i = from; i < to;) {
            const uint32_t format = line->FormatAt(i);
            uint32_t end = line->IsUniform() ? to : i + 1;
            while (end < to && line->FormatAt(end) == format) ++end;
            CountRun(text + i, end - i, CharsetOfFormat(line, i, format));
            i = end;
        }
    }

private:
    const TRtEditText& t_;
    int64_t units_ = 0;
    int32_t runCharset_ = -1;
    bool leadPending_ = false;
    int32_t base_ = -1;  // a Vietnamese byte that began a letter of its own right before
    uint32_t lastFormat_ = UINT32_MAX;
    uint8_t lastCharset_ = 0;

    // Looked up once for each run of one attribute (most lines have one).
    uint8_t CharsetOfFormat(const TLine* line, uint32_t index, uint32_t format) {
        if (format != lastFormat_) {
            lastFormat_ = format;
            lastCharset_ = CharsetOf(t_, line, index);
        }
        return lastCharset_;
    }

    void CountRun(const uint8_t* bytes, uint32_t count, uint8_t charset) {
        if (charset != runCharset_) {
            runCharset_ = charset;
            leadPending_ = false;
            base_ = -1;
        }
        if (IsDoubleByteCharset(charset)) {
            const std::array<bool, 256>& leads = CharsetLeadBytes(charset);
            for (uint32_t i = 0; i < count; ++i) {
                if (leadPending_) {
                    leadPending_ = false;
                } else {
                    ++units_;
                    leadPending_ = leads[bytes[i]];
                }
            }
        } else if (charset == kVietnameseCharset) {
            for (uint32_t i = 0; i < count; ++i) {
                if (base_ >= 0 && VietnameseLetter(uint8_t(base_), bytes[i])) {
                    base_ = -1;
                } else {
                    ++units_;
                    base_ = bytes[i];
                }
            }
        } else {
            units_ += count;
        }
    }
};

}  // namespace

// The units from one place to another at or after it (places at letter
// edges), each paragraph end one more, without decoding the letters.
int64_t TView::UnitsBetween(const TRtEditText& t, const TRtPosition& from, const TRtPosition& to) {
    TUnitCounter counter(t);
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
