// Input methods: the composition shown at the cursor, commits that replace
// text around the cursor, and the answers about the text that input methods
// ask for. Positions an input method gives or gets are UTF-16 units of the
// letters as they read, each paragraph end one (a double-byte letter's two
// bytes are one unit, and so is a Vietnamese letter kept as a base and a
// tone mark), never the text's bytes.

#include "richtext/editor/RtEditorCore.h"

#include "foundation/CharsetText.h"
#include "foundation/Restore.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr char16_t kObjectReplacement = 0xFFFC;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
// How much text around the cursor an input method gets at least.
constexpr size_t kImContextUnits = 1024;
// The bytes of the cursor paragraph on either side of the cursor that the
// answers cover: a query costs what the text near the cursor costs, however
// long its paragraph is. (A letter takes one or two bytes.)
constexpr int32_t kImNeighbourhoodBytes = 1024;

// A place between two bytes of a paragraph, counted on from its first line.
TRtPosition ImBytesAway(TRtPosition at, int64_t bytes) {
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
TRtPosition ImEndingLine(TRtPosition at) {
    while (at.offset == 0 && at.line->prev) at = {at.par, at.line->prev, int32_t(at.line->prev->Length())};
    return at;
}

// The same place as the start of the next line where it ends a line, so
// that the byte after it is in its own line.
TRtPosition ImStartingLine(TRtPosition at) {
    while (at.offset == int32_t(at.line->Length()) && at.line->next) at = {at.par, at.line->next, 0};
    return at;
}

bool ImAtParagraphStart(const TRtPosition& at) { return ImEndingLine(at).offset == 0; }
bool ImAtParagraphEnd(const TRtPosition& at) {
    const TRtPosition end = ImStartingLine(at);
    return end.offset == int32_t(end.line->Length());
}

TRtPosition ImParagraphStartOf(TParagraph* par) { return {par, par->firstLine, 0}; }
TRtPosition ImParagraphEndOf(TParagraph* par) {
    TLine* last = TRtRTFText::GetLastLine(par);
    return {par, last, int32_t(last->Length())};
}

uint8_t ImCharsetOf(const TRtEditText& t, const TLine* line, uint32_t index) {
    const uint8_t font = line->HasAttrs() ? t.Attrs().Format(line->FormatAt(index)).font : t.CurrentAttr.font;
    const auto& fonts = t.Header().Fonts;
    const int32_t charset = font < fonts.size() ? fonts[font].charset : 0;
    return uint8_t(std::max(charset, 0));
}

// Whether the byte after a place is a Vietnamese tone mark that reads as one
// letter with the byte before it.
bool ImToneMarkAfter(const TRtEditText& t, const TRtPosition& at) {
    const TRtPosition before = ImEndingLine(at);
    const TRtPosition after = ImStartingLine(at);
    if (before.offset == 0 || after.offset >= int32_t(after.line->Length())) return false;
    const auto [baseLine, base] = std::pair{before.line, uint32_t(before.offset - 1)};
    if (ImCharsetOf(t, baseLine, base) != kVietnameseCharset ||
        ImCharsetOf(t, after.line, uint32_t(after.offset)) != kVietnameseCharset) {
        return false;
    }
    return VietnameseLetter(uint8_t(baseLine->CharAt(base)), uint8_t(after.line->CharAt(uint32_t(after.offset)))) != 0;
}

// The byte after a place in its paragraph and its charset; false at the paragraph's end.
struct TImByte {
    uint8_t byte = 0;
    uint8_t charset = 0;
};

bool ImByteAfter(const TRtEditText& t, const TRtPosition& at, TImByte& out) {
    const TRtPosition p = ImStartingLine(at);
    if (p.offset >= int32_t(p.line->Length())) return false;
    out = {uint8_t(p.line->CharAt(uint32_t(p.offset))), ImCharsetOf(t, p.line, uint32_t(p.offset))};
    return true;
}

bool ImSamePlace(const TRtPosition& a, const TRtPosition& b) { return ImEndingLine(a) == ImEndingLine(b); }

// Whether a letter surely ends with the byte after a place: a byte of a
// code page of one byte a letter, no lead byte, or a lead byte before
// another run or the paragraph's end (which stands alone).
bool ImLetterEndsAfter(const TRtEditText& t, const TRtPosition& at) {
    TImByte b, next;
    if (!ImByteAfter(t, at, b)) return true;
    if (!IsDoubleByteCharset(b.charset) || !CharsetLeadBytes(b.charset)[b.byte]) return true;
    return !ImByteAfter(t, ImBytesAway(at, 1), next) || next.charset != b.charset;
}

bool ImMayPartLetter(const TRtEditText& t, const TRtPosition& at) {
    return !ImAtParagraphStart(at) && !ImLetterEndsAfter(t, ImBytesAway(at, -1));
}

// How far back from a place the bytes are read for a letter's edge before it.
constexpr int32_t kImEdgeSearchBytes = 64;

// A letter's edge at or after `from`, up to `at`, a letter's edge. Bytes
// that may each start a letter of two (a lead byte before a byte of its
// run) pair up from the nearest place before them known to be a letter's
// edge, found a few bytes back. Where there is none so near (Chinese
// letters of a code page whose second bytes are lead bytes too) and every
// byte up to `at` is such a byte, they pair up towards `at` (a lead byte
// alone at a run's end, which no typing makes, would part them otherwise);
// else the edge is after the first byte that surely ends a letter.
TRtPosition ImEdgeAfter(const TRtEditText& t, const TRtPosition& from, const TRtPosition& at) {
    TRtPosition edge = from;
    if (ImMayPartLetter(t, from)) {
        int32_t pairing = 1;  // bytes before `from` that pair up
        TRtPosition q = ImBytesAway(from, -1);
        while (pairing < kImEdgeSearchBytes && ImMayPartLetter(t, q)) {
            q = ImBytesAway(q, -1);
            ++pairing;
        }
        if (pairing < kImEdgeSearchBytes) {
            if (pairing % 2 == 1) edge = ImBytesAway(from, 1);
        } else {
            int32_t between = 0;
            bool found = false;
            for (q = from; !ImSamePlace(q, at); q = ImBytesAway(q, 1), ++between) {
                const TRtPosition after = ImBytesAway(q, 1);
                if (!ImSamePlace(after, at) && ImLetterEndsAfter(t, q)) {
                    edge = after;
                    found = true;
                    break;
                }
            }
            if (!found && between % 2 == 1) edge = ImBytesAway(from, 1);
        }
    }
    return ImToneMarkAfter(t, edge) ? ImBytesAway(edge, 1) : edge;
}

// A letter's edge at or before `to`, back to `at`, a letter's edge: the
// letters from `at` on read as far as `to`.
TRtPosition ImEdgeBefore(const TRtEditText& t, const TRtPosition& to, const TRtPosition& at) {
    TRtPosition edge = to;
    if (ImMayPartLetter(t, to)) {
        int32_t between = 0;
        bool found = false;
        for (TRtPosition q = to; !ImSamePlace(q, at);) {
            q = ImBytesAway(q, -1);
            ++between;
            if (ImLetterEndsAfter(t, q)) {
                edge = ImBytesAway(q, 1);
                found = true;
                break;
            }
        }
        if (!found && between % 2 == 1) edge = ImBytesAway(to, -1);
    }
    return ImToneMarkAfter(t, edge) ? ImBytesAway(edge, -1) : edge;
}

// Letters of a stretch of one paragraph as an input method reads them, and
// where each UTF-16 unit starts, in bytes from the stretch's first (one
// more entry: the stretch's length).
struct TImLetters {
    TRtPosition first;
    std::u16string text;
    std::vector<int32_t> starts;
    bool fromParagraphStart = false;
    bool toParagraphEnd = false;

    int32_t Units() const { return int32_t(text.size()); }
    // The unit that a byte falls in or starts; a byte inside a letter counts as the letter's start.
    int32_t UnitOfByte(int32_t byte) const {
        const auto after = std::upper_bound(starts.begin(), starts.end(), byte);
        return std::max(0, int32_t(after - starts.begin()) - 1);
    }
    TRtPosition PlaceOfUnit(int32_t unit) const {
        return ImBytesAway(first, starts[size_t(std::clamp(unit, 0, Units()))]);
    }
};

// The bytes of one run in one charset, added to the letters from byte `first` of the stretch.
void AddImRun(TImLetters& letters, const std::string& run, uint8_t charset, int32_t first) {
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
            if (charset == kVietnameseCharset && start > 0 && !letters.text.empty() &&
                letters.starts.back() == first + int32_t(start) - 1) {
                if (const char16_t whole = VietnameseLetter(uint8_t(run[start - 1]), byte)) {
                    letters.text.back() = whole;
                    start = end;
                    continue;
                }
            }
        }
        letters.text.push_back(unit);
        letters.starts.push_back(first + int32_t(start));
        start = end;
    }
}

// The letters of a paragraph from `before` bytes before a place to `after`
// bytes after it (as far as the paragraph goes), widened to whole letters.
TImLetters ImLettersAround(const TRtEditText& t, const TRtPosition& at, int64_t before, int64_t after) {
    TImLetters letters;
    // Both ends as line ends where they start a line: the last's line is never the first's line's before.
    letters.first = ImEndingLine(ImEdgeAfter(t, ImBytesAway(at, -before), at));
    const TRtPosition last = ImEndingLine(ImEdgeBefore(t, ImBytesAway(at, after), at));
    letters.fromParagraphStart = ImAtParagraphStart(letters.first);
    letters.toParagraphEnd = ImAtParagraphEnd(last);
    std::string run;
    uint8_t runCharset = 0;
    int32_t runStart = 0;
    int32_t byte = 0;
    for (const TLine* l = letters.first.line;; l = l->next) {
        const uint32_t from = l == letters.first.line ? uint32_t(letters.first.offset) : 0;
        const uint32_t to = l == last.line ? uint32_t(last.offset) : l->Length();
        for (uint32_t i = from; i < to; ++i, ++byte) {
            const uint8_t charset = ImCharsetOf(t, l, i);
            if (charset != runCharset && !run.empty()) {
                AddImRun(letters, run, runCharset, runStart);
                run.clear();
            }
            if (run.empty()) runStart = byte;
            runCharset = charset;
            run += l->CharAt(i);
        }
        if (l == last.line) break;
    }
    if (!run.empty()) AddImRun(letters, run, runCharset, runStart);
    letters.starts.push_back(byte);
    return letters;
}

// The bytes from the stretch's first to a place at or after it in the same paragraph.
int32_t ImBytesFrom(const TRtPosition& first, const TRtPosition& at) {
    int64_t bytes = -first.offset;
    for (const TLine* l = first.line; l && l != at.line; l = l->next) bytes += l->Length();
    return int32_t(bytes + at.offset);
}

// The letters around a place, with the unit it stands at.
struct TImNeighbourhood {
    TImLetters letters;
    int32_t unit = 0;
};

TImNeighbourhood ImNeighbourhood(const TRtEditText& t, const TRtPosition& at, int64_t before, int64_t after) {
    TImNeighbourhood n{ImLettersAround(t, at, before, after), 0};
    n.unit = n.letters.UnitOfByte(ImBytesFrom(n.letters.first, at));
    return n;
}

// Counts the UTF-16 units of letters as ImLettersAround reads them, run by run.
class TImUnitCounter {
public:
    explicit TImUnitCounter(const TRtEditText& t) : t_(t) {}

    int64_t Units() const { return units_; }

    void ParagraphEnd() {
        ++units_;
        runCharset_ = -1;
    }

    void Count(const TLine* line, uint32_t from, uint32_t to) {
        const auto* text = reinterpret_cast<const uint8_t*>(line->Text());
        if (!line->HasAttrs()) {
            if (from < to) CountRun(text + from, to - from, ImCharsetOf(t_, line, from));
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
            lastCharset_ = ImCharsetOf(t_, line, index);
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

// The units from one place to another at or after it (places at letter
// edges), each paragraph end one more, without decoding the letters.
int64_t ImUnitsBetween(const TRtEditText& t, const TRtPosition& from, const TRtPosition& to) {
    TImUnitCounter counter(t);
    TRtPosition at = from;
    for (;;) {
        const uint32_t end = at.line == to.line ? uint32_t(to.offset) : at.line->Length();
        counter.Count(at.line, uint32_t(at.offset), end);
        if (at.line == to.line) break;
        if (at.line->next) {
            at = {at.par, at.line->next, 0};
        } else if (at.par->next) {
            counter.ParagraphEnd();
            at = ImParagraphStartOf(at.par->next);
        } else {
            break;
        }
    }
    return counter.Units();
}

// Whether letters may be taken over the end between a paragraph and the next:
// never from a table cell nor into one.
bool ImJoinable(const TParagraph* par, const TParagraph* next) { return next && !par->IsCell() && !next->IsCell(); }

// The place `units` units from a place (paragraph ends one each), cut at the
// text's start and end and at a table cell's edges.
TRtPosition ImUnitsAway(const TRtEditText& t, TRtPosition at, int64_t units) {
    const auto bytesFor = [](int64_t n) { return std::min<int64_t>(2 * n + 2, INT32_MAX / 2); };
    while (units < 0) {
        const TImNeighbourhood n = ImNeighbourhood(t, at, bytesFor(-units), 0);
        if (n.unit >= -units) return n.letters.PlaceOfUnit(n.unit + int32_t(units));
        units += n.unit;
        if (!n.letters.fromParagraphStart) {
            // Its start was moved on to a letter's edge.
            at = n.letters.first;
            continue;
        }
        TParagraph* prev = at.par->prev;
        if (!prev || !ImJoinable(prev, at.par)) return n.letters.PlaceOfUnit(0);
        ++units;
        at = ImParagraphEndOf(prev);
    }
    while (units > 0) {
        const TImNeighbourhood n = ImNeighbourhood(t, at, 0, bytesFor(units));
        const int32_t left = n.letters.Units() - n.unit;
        if (left >= units) return n.letters.PlaceOfUnit(n.unit + int32_t(units));
        units -= left;
        if (!n.letters.toParagraphEnd) {
            at = n.letters.PlaceOfUnit(n.letters.Units());
            continue;
        }
        if (!ImJoinable(at.par, at.par->next)) return n.letters.PlaceOfUnit(n.letters.Units());
        --units;
        at = ImParagraphStartOf(at.par->next);
    }
    return at;
}

// The neighbourhood's letters before (after) the cursor, and where it
// takes in its paragraph's start (end), paragraphs before (after) it, each
// parted by a line feed and each as far as its neighbourhood of its end
// (start) reaches, until 1024 units are passed.
std::u16string ImTextBeforeCursor(const TRtEditText& t) {
    TImNeighbourhood n = ImNeighbourhood(t, t.Cursor, kImNeighbourhoodBytes, 0);
    std::u16string before = n.letters.text.substr(0, size_t(n.unit));
    for (TParagraph* p = t.Cursor.par->prev; p && n.letters.fromParagraphStart && before.size() < kImContextUnits;
         p = p->prev) {
        n = ImNeighbourhood(t, ImParagraphEndOf(p), kImNeighbourhoodBytes, 0);
        before = n.letters.text + u'\n' + before;
    }
    return before;
}

std::u16string ImTextAfterCursor(const TRtEditText& t) {
    TImNeighbourhood n = ImNeighbourhood(t, t.Cursor, 0, kImNeighbourhoodBytes);
    std::u16string after = n.letters.text.substr(size_t(n.unit));
    for (TParagraph* p = t.Cursor.par->next; p && n.letters.toParagraphEnd && after.size() < kImContextUnits;
         p = p->next) {
        n = ImNeighbourhood(t, ImParagraphStartOf(p), 0, kImNeighbourhoodBytes);
        after += u'\n' + n.letters.text;
    }
    return after;
}

int32_t ImOffsetOf(const TRtPosition& at) { return TRtRTFText::OffsetInParagraph(at.par, at.line, at.offset); }

TRtPosition ImPositionAt(TParagraph* par, int32_t offset) {
    TLine* line = TRtRTFText::LocateInParagraph(par, offset);
    return {par, line, offset};
}

// Whether the paragraph holds the bytes from a place on (its lines read
// from there alone, whatever the paragraph's length).
bool ImHolds(TRtPosition at, std::string_view bytes) {
    at = ImStartingLine(at);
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

// The letters that the answers about the text cover: the cursor's neighbourhood.
TImNeighbourhood ImCursorNeighbourhood(const TRtEditText& t) {
    return ImNeighbourhood(t, t.Cursor, kImNeighbourhoodBytes, kImNeighbourhoodBytes);
}

// A place's unit counted from the first letter of the cursor's
// neighbourhood (negative before it), the place before the cursor or after it.
int64_t ImUnitInNeighbourhood(const TRtEditText& t, const TImNeighbourhood& n, const TRtPosition& at, bool before) {
    const TRtPosition& first = n.letters.first;
    const TRtPosition& cursor = t.Cursor;
    if (before) {
        if (at.par == cursor.par && ImBytesFrom(at, cursor) <= ImBytesFrom(first, cursor)) {
            return n.letters.UnitOfByte(ImBytesFrom(first, at));
        }
        return -ImUnitsBetween(t, at, first);
    }
    const TRtPosition last = n.letters.PlaceOfUnit(n.letters.Units());
    if (at.par == cursor.par && ImBytesFrom(cursor, at) <= ImBytesFrom(cursor, last)) {
        return n.letters.UnitOfByte(ImBytesFrom(first, at));
    }
    return n.letters.Units() + ImUnitsBetween(t, last, at);
}

// What a commit types: its letters and tabs; a line end ends the paragraph
// as Enter does; other control codes (codes 1 to 3 stand for objects, 8 and
// 127 would delete) are no text.
std::u16string ImCommitChars(const QString& text) {
    std::u16string chars;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r') {
            chars += u'\r';
        } else if (u == u'\t' || (u >= 32 && u != 127)) {
            chars += u;
        }
    }
    return chars;
}

gdi::Color ImInkOf(const QBrush& brush) {
    const QColor c = brush.color();
    return gdi::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

}  // namespace

// ================= events

void TRtEditorCore::ApplyInputMethodEvent(const QInputMethodEvent& event) {
    TRtEditText& t = *text_;
    if (!t.Cursor.par || !t.Cursor.line) return;
    const bool editable = !t.ReadOnly && !RtEngine().EditLock;
    const std::u16string preedit = event.preeditString().toStdU16String();
    const bool gettingInput = !event.commitString().isEmpty() || preedit != preedit_.text || event.replacementLength() > 0;
    if (!gettingInput && event.attributes().isEmpty()) return;
    if (!editable) {
        DropPreedit();
        return;
    }
    // Commits, selections and the answers count in the text without it.
    TakeOutPreedit();
    bool changed = false;
    if (!event.commitString().isEmpty() || event.replacementLength() > 0) {
        // The selection goes in the commit's undo step.
        const std::u16string commit = ImCommitChars(event.commitString());
        TEditStep step(*this, TEditKind::Commit);
        changed = ReplaceAroundCursor(event.replacementStart(), event.replacementLength(), commit);
    } else if (gettingInput && t.HasSelection()) {
        TEditStep step(*this, TEditKind::Removal);
        changed = DeleteSelectionForInput();
    }
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::Selection) SelectInCursorParagraph(a.start, a.length);
    }
    SetPreedit(event, gettingInput);
    LayInPreedit();
    if (changed) Changed();
    ShowCursorMove();
}

void TRtEditorCore::SetPreedit(const QInputMethodEvent& event, bool gettingInput) {
    if (gettingInput) preedit_.text = event.preeditString().toStdU16String();
    preedit_.cursor = int32_t(preedit_.text.size());
    preedit_.cursorShown = true;
    preedit_.formats.clear();
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit_.cursor = std::clamp(a.start, 0, int32_t(preedit_.text.size()));
            preedit_.cursorShown = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (!f.isValid()) continue;
            TPreeditFormat format;
            format.start = a.start;
            format.length = a.length;
            const QTextCharFormat::UnderlineStyle style = f.underlineStyle();
            format.underline = style != QTextCharFormat::NoUnderline;
            format.dotted = format.underline && style != QTextCharFormat::SingleUnderline;
            if (f.hasProperty(QTextFormat::ForegroundBrush)) format.ink = ImInkOf(f.foreground());
            if (f.hasProperty(QTextFormat::BackgroundBrush)) format.background = ImInkOf(f.background());
            preedit_.formats.push_back(format);
        }
    }
    if (preedit_.text.empty()) preedit_ = {};
}

void TRtEditorCore::DropPreedit() {
    if (!Preediting() && !laidPreedit_) return;
    const bool laid = laidPreedit_ != nullptr;
    TakeOutPreedit();
    preedit_ = {};
    if (laid) {
        ShowCursorMove();
    } else if (window_) {
        window_->ViewChanged();
    }
}

// The selection goes as the first letter typed over it would take it away.
bool TRtEditorCore::DeleteSelectionForInput() {
    TRtEditText& t = *text_;
    if (!CanEdit() || (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell())) return false;
    bool deleted = false;
    {
        TRtUndoStep step(t);
        deleted = t.DeleteSelection();
    }
    t.UpdateSelection(nullptr, nullptr, true, 0, 0);
    return deleted;
}

// The selection goes first; then the range [cursor + from, cursor + from +
// length) (units, each paragraph end one; cut at the text's ends and at a
// table cell's edges) gives way to the commit, and the cursor ends where the
// platform's editor puts it given the range cut so: behind the commit,
// where it stood when the range starts after it, or behind the text between
// when the range ends before it. Each
// commit is an undo step of its own. True when text was deleted (typing
// tells of its own changes).
bool TRtEditorCore::ReplaceAroundCursor(int32_t from, int32_t length, std::u16string_view commit) {
    TRtEditText& t = *text_;
    if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return false;
    length = std::max(length, 0);
    // Typed where the cursor stands, as keys are, in a step of its own.
    const bool plain = from == 0 && length == 0;
    if ((length > 0 || t.HasSelection()) && !CanEdit()) return false;
    bool deleted = false;
    {
        TRtUndoStep step(t);
        if (t.HasSelection()) {
            // Text that may not go (protected) keeps the commit out too: the
            // input method would otherwise see letters it did not put there.
            // (A selection of nothing, as of an empty text, just goes.)
            const bool letters = t.SelStart.IsSet() && t.SelEnd.IsSet() && !ImSamePlace(t.SelStart, t.SelEnd);
            deleted = t.DeleteSelection();
            if (!deleted && letters) return false;
            t.UpdateSelection(nullptr, nullptr, false, 0, 0);
        }
        TParagraph* const cursorPar = t.Cursor.par;
        const int32_t cursorOffset = ImOffsetOf(t.Cursor);
        const TRtPosition cursor = t.Cursor;
        const TRtPosition a = ImUnitsAway(t, cursor, from);
        const TRtPosition b = ImUnitsAway(t, cursor, int64_t(from) + length);
        const int32_t bOffset = ImOffsetOf(b);
        const bool cursorBefore = from > 0 && !(ImEndingLine(a) == ImEndingLine(cursor));
        const bool rangeEndsInCursorParagraph = b.par == cursorPar;
        // Undone, a range taken from the cursor on leaves the cursor after the letters put back.
        if (ImEndingLine(a) == ImEndingLine(cursor) && !(ImEndingLine(b) == ImEndingLine(a))) NoteStepUndoCursorAfterRange(b);
        NoteStepMayReplace(a.par, b.par);
        if (!(ImEndingLine(a) == ImEndingLine(b))) {
            t.Cursor = a;
            t.UpdateSelection(a.par, a.line, false, 0, a.offset);
            t.Cursor = b;
            t.UpdateSelection(b.par, b.line, false, 1, b.offset);
            if (!t.DeleteSelection()) {
                t.UpdateSelection(nullptr, nullptr, false, 0, 0);
                t.Cursor = ImPositionAt(cursorPar, cursorOffset);
                return deleted;
            }
            t.UpdateSelection(nullptr, nullptr, false, 0, 0);
            deleted = true;
        } else {
            t.Cursor = a;
        }
        TypeText(commit);
        NoteStepInsertedEnd(t.Cursor, !commit.empty());
        if (cursorBefore) {
            t.Cursor = ImPositionAt(cursorPar, cursorOffset);
        } else if (int64_t(from) + length < 0) {
            // The text between the range and the cursor follows the commit
            // where it shared the cursor's paragraph; else that paragraph is untouched.
            t.Cursor = rangeEndsInCursorParagraph ? ImPositionAt(t.Cursor.par, ImOffsetOf(t.Cursor) + cursorOffset - bOffset)
                                                  : ImPositionAt(cursorPar, cursorOffset);
        }
    }
    if (!plain) AfterMove();
    return deleted;
}

// As the platform's editor takes a Selection attribute: the anchor at start
// (units from the first letter of the surrounding text the input method was
// given), the cursor length units on (before it for a negative length).
void TRtEditorCore::SelectInCursorParagraph(int32_t start, int32_t length) {
    TRtEditText& t = *text_;
    const TImNeighbourhood n = ImCursorNeighbourhood(t);
    const TRtPosition anchor = ImUnitsAway(t, n.letters.first, start);
    const TRtPosition end = ImUnitsAway(t, anchor, length);
    t.Cursor = anchor;
    t.UpdateSelection(anchor.par, anchor.line, false, 0, anchor.offset);
    t.Cursor = end;
    if (!(ImEndingLine(end) == ImEndingLine(anchor))) t.UpdateSelection(end.par, end.line, false, 1, end.offset);
    if (ImEndingLine(end) == ImEndingLine(anchor)) t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    t.RepaintAll();
    AfterMove();
}

void TRtEditorCore::ShowCursorMove() {
    text_->ScrollToCursor();
    text_->UpdateCaretPos();
    if (window_) {
        window_->ScrollBarsChanged();
        window_->ViewChanged();
    }
}

// ================= queries

// The answers cover the cursor's neighbourhood in its paragraph (all of a
// paragraph of up to kImNeighbourhoodBytes bytes on either side of the
// cursor): its letters are the surrounding text, and the cursor and anchor
// count from its first letter.
QVariant TRtEditorCore::InputMethodQuery(Qt::InputMethodQuery query) const {
    TRtEditText& t = *text_;
    if (!t.Cursor.par || !t.Cursor.line) return {};
    if (laidPreedit_) {
        if (std::optional<QVariant> answer = QueryAroundPreedit(query)) return *answer;
    }
    switch (query) {
        case Qt::ImSurroundingText: return QString::fromStdU16String(ImCursorNeighbourhood(t).letters.text);
        case Qt::ImCursorPosition: return ImCursorNeighbourhood(t).unit;
        case Qt::ImAbsolutePosition: {
            const TRtPosition start = ImParagraphStartOf(t.FirstPar());
            return qlonglong(ImUnitsBetween(t, start, t.Cursor));
        }
        case Qt::ImAnchorPosition: {
            const TImNeighbourhood n = ImCursorNeighbourhood(t);
            if (!t.HasSelection() || !t.SelStart.IsSet()) return n.unit;
            TRtPosition first, last;
            t.SelectionBounds(first, last);
            const bool before = ImEndingLine(first) == ImEndingLine(t.SelStart);
            return qlonglong(ImUnitInNeighbourhood(t, n, t.SelStart, before));
        }
        case Qt::ImCurrentSelection: {
            if (!t.HasSelection()) return QString();
            TRtPosition first, last;
            t.SelectionBounds(first, last);
            std::u16string selected;
            for (TParagraph* p = first.par; p; p = p->next) {
                const TRtPosition from = p == first.par ? first : ImParagraphStartOf(p);
                const TRtPosition to = p == last.par ? last : ImParagraphEndOf(p);
                const int32_t bytes = ImBytesFrom(from, to);
                if (bytes > 0) selected += ImLettersAround(t, from, 0, bytes).text;
                if (p == last.par) break;
                selected += kParagraphSeparator;
            }
            return QString::fromStdU16String(selected);
        }
        case Qt::ImFont: {
            const TAttr& a = t.CurrentAttr;
            const auto& fonts = t.Header().Fonts;
            QFont font(a.font < fonts.size() && !fonts[a.font].name.empty() ? QString::fromStdString(fonts[a.font].name)
                                                                         : QStringLiteral("Arial"));
            font.setPointSize(a.size == 0 ? RtEngine().DefaultFontSize : a.size);
            font.setBold(a.style & afsBold);
            font.setItalic(a.style & afsItalic);
            font.setUnderline(a.style & afsUnderline);
            font.setStrikeOut(a.style & afsStrikeOut);
            return font;
        }
        case Qt::ImMaximumTextLength: return t.MaxTextLength > 0 ? QVariant(t.MaxTextLength) : QVariant();
        case Qt::ImTextBeforeCursor: return QString::fromStdU16String(ImTextBeforeCursor(t));
        case Qt::ImTextAfterCursor: return QString::fromStdU16String(ImTextAfterCursor(t));
        default: return {};
    }
}

// The answers about the text around a pre-edit laid in, as if it were not
// there: the letters before and after it join, and the cursor stands
// between them, where the pre-edit starts. Empty for the answers that the
// pre-edit leaves alone.
std::optional<QVariant> TRtEditorCore::QueryAroundPreedit(Qt::InputMethodQuery query) const {
    TRtEditText& t = *text_;
    const TLaidPreedit& laid = *laidPreedit_;
    TParagraph* par = t.ParagraphByIndex(laid.par);
    if (!par) return std::nullopt;
    const TRtPosition start = ImPositionAt(par, laid.at);
    const TRtPosition end = ImPositionAt(par, laid.at + int32_t(laid.bytes.size()));
    const TRestore<TRtPosition> cursor(t.Cursor, start);
    switch (query) {
        case Qt::ImSurroundingText:
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition: {
            const TImNeighbourhood before = ImNeighbourhood(t, start, kImNeighbourhoodBytes, 0);
            if (query != Qt::ImSurroundingText) return QVariant(before.unit);
            const TImNeighbourhood after = ImNeighbourhood(t, end, 0, kImNeighbourhoodBytes);
            return QString::fromStdU16String(before.letters.text.substr(0, size_t(before.unit)) +
                                             after.letters.text.substr(size_t(after.unit)));
        }
        case Qt::ImCurrentSelection: return QString();
        case Qt::ImAbsolutePosition: return qlonglong(ImUnitsBetween(t, ImParagraphStartOf(t.FirstPar()), start));
        case Qt::ImTextBeforeCursor: return QString::fromStdU16String(ImTextBeforeCursor(t));
        case Qt::ImTextAfterCursor: {
            t.Cursor = end;
            return QString::fromStdU16String(ImTextAfterCursor(t));
        }
        default: return std::nullopt;
    }
}

// ================= the pre-edit laid into its line

// The letter at a unit of the pre-edit in the look of the text typed at the
// cursor, merged with the input method's looks for it: an underline, its ink
// and its background (colours of the text's table, taken out again with the
// pre-edit).
TAttr TRtEditorCore::PreeditLook(int32_t unit, const TAttr& base) {
    TRtEditText& t = *text_;
    TAttr look = base;
    look.style &= ~afsHidden;
    const bool extended = t.ExtendedColors;
    uint8_t ink = extended ? base.textColor : uint8_t(base.textColor & 0x0F);
    uint8_t back = extended ? base.backColor : uint8_t(base.textColor >> 4);
    for (const TPreeditFormat& f : preedit_.formats) {
        if (unit < f.start || unit >= f.start + f.length) continue;
        if (f.underline) look.style |= afsUnderline;
        int32_t index = 0;
        if (f.ink && t.Header().FindOrAddColor(*f.ink, extended, index) && index >= 0) ink = uint8_t(index);
        if (f.background && t.Header().FindOrAddColor(*f.background, extended, index) && index > 0) back = uint8_t(index);
    }
    if (extended) {
        look.textColor = ink;
        look.backColor = back;
    } else {
        look.textColor = uint8_t((back & 0x0F) << 4 | (ink & 0x0F));
    }
    return look;
}

// The pre-edit's letters go in at the cursor as typing puts them (each in a
// font whose code page holds it, as a commit of them would), so that the
// line lays them out: the letters after them move on and wrap, and a whole
// layout and paint of the text show the same. No undo record, change or
// length limit sees them; the cursor then stands at the input method's own.
void TRtEditorCore::LayInPreedit() {
    TRtEditText& t = *text_;
    if (laidPreedit_ || preedit_.text.empty() || !t.Cursor.par || !t.Cursor.line || t.HasSelection() || t.CellsMarked) return;
    if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return;
    if (!CanEdit()) return;
    auto laid = std::make_unique<TLaidPreedit>();
    laid->insertAttr = t.CurrentAttr;
    laid->colors = t.Header().Colors;
    laid->lettersLeftOut = t.LettersLeftOut();
    TParagraph* const par = t.Cursor.par;
    const int32_t lengthBefore = TRtRTFText::ParagraphLength(par);
    std::vector<int32_t> ends;
    {
        const TRestore<bool> suspended(t.UndoSuspended, true);
        const TRestore<std::function<void()>> untold(t.OnChange, nullptr);
        const std::u16string& text = preedit_.text;
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t ch = text[i];
            const bool pair = QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]);
            if (pair) ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            // A line of its own would be a paragraph: the pre-edit stays in its line.
            if (ch >= 32 && ch != 127) {
                t.CurrentAttr = PreeditLook(int32_t(i), laid->insertAttr);
                int32_t font = t.CurrentAttr.font;
                std::string bytes;
                const int32_t before = ch >= 0x80 ? DoubleByteFontBeforeCursor() : -1;
                if (t.TakeLetter(t.CurrentAttr.font, ch, font, bytes, before) && t.Cursor.par == par) {
                    t.CurrentAttr.font = uint8_t(font);
                    t.InsertChars(bytes, true);
                }
            }
            const int32_t end = t.Cursor.par == par ? ImOffsetOf(t.Cursor) : 0;
            ends.push_back(end);
            if (pair) ends.push_back(end), ++i;
        }
    }
    t.CurrentAttr = laid->insertAttr;
    const int32_t length = TRtRTFText::ParagraphLength(par) - lengthBefore;
    if (length <= 0 || t.Cursor.par != par) return;
    laid->par = par->index;
    laid->at = ImOffsetOf(t.Cursor) - length;
    for (const int32_t end : ends) laid->unitEnds.push_back(std::clamp(end - laid->at, 0, length));
    const TRtPosition from = ImPositionAt(par, laid->at);
    for (TRtPosition at = ImStartingLine(from); int32_t(laid->bytes.size()) < length;) {
        if (at.offset >= int32_t(at.line->Length())) {
            if (!at.line->next) break;
            at = {par, at.line->next, 0};
            continue;
        }
        laid->bytes += at.line->CharAt(uint32_t(at.offset++));
    }
    const int32_t cursor = laid->ByteOfUnit(preedit_.cursor);
    if (cursor < length) t.Cursor = ImPositionAt(par, laid->at + cursor);
    laidPreedit_ = std::move(laid);
}

// The pre-edit's letters leave the text as they came, the cursor going back
// to where they started; the text, its colours and the insertion attribute
// are as before. Where its letters are no longer there as laid in (nothing
// but an input method's event changes a text with a pre-edit in it) the text
// is left alone.
void TRtEditorCore::TakeOutPreedit() {
    if (!laidPreedit_) return;
    const std::unique_ptr<TLaidPreedit> laid = std::move(laidPreedit_);
    TRtEditText& t = *text_;
    TParagraph* par = t.ParagraphByIndex(laid->par);
    const int32_t length = int32_t(laid->bytes.size());
    const TRtPosition from = par ? ImPositionAt(par, laid->at) : TRtPosition{};
    if (par && TRtRTFText::ParagraphLength(par) >= laid->at + length && ImHolds(from, laid->bytes)) {
        const TRestore<bool> suspended(t.UndoSuspended, true);
        const TRestore<std::function<void()>> untold(t.OnChange, nullptr);
        t.ClearSelection();
        const TRtPosition to = ImPositionAt(par, laid->at + length);
        t.DeleteRange(par, par, to.offset, from.offset, to.line, from.line);
        t.Cursor = ImPositionAt(par, laid->at);
        par->MarkChanged();
        t.RelayoutAfterTakingOut(laid->at);
    }
    t.CurrentAttr = laid->insertAttr;
    t.Header().Colors = laid->colors;
}

TRtEditorCore::TPreeditAside::TPreeditAside(TRtEditorCore& core) : core_(core), laid_(core.laidPreedit_ != nullptr) {
    if (laid_) core_.TakeOutPreedit();
}

TRtEditorCore::TPreeditAside::~TPreeditAside() {
    if (!laid_) return;
    core_.LayInPreedit();
    core_.text_->UpdateCaretPos();
    if (core_.window_) core_.window_->ViewChanged();
}

int32_t TRtEditorCore::PreeditIndexAt(int32_t x, int32_t y) {
    if (!laidPreedit_) return -1;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t index = 0;
    if (!HitChar(x, y, par, line, index) || !par || par->index != laidPreedit_->par) return -1;
    const int32_t byte = TRtRTFText::OffsetInParagraph(par, line, index) - laidPreedit_->at;
    if (byte < 0 || byte > int32_t(laidPreedit_->bytes.size())) return -1;
    // The units that end at or before the place lie before it.
    const std::vector<int32_t>& ends = laidPreedit_->unitEnds;
    return int32_t(std::upper_bound(ends.begin(), ends.end(), byte) - ends.begin());
}
