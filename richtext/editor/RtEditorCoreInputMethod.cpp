// Input methods: the composition shown at the cursor, commits that replace
// text around the cursor, and the answers about the text that input methods
// ask for. Positions an input method gives or gets are UTF-16 units of the
// letters as they read, each paragraph end one (a double-byte letter's two
// bytes are one unit, and so is a Vietnamese letter kept as a base and a
// tone mark), never the text's bytes.

#include "richtext/editor/RtEditorCore.h"

#include "foundation/CharsetText.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <array>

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
    bool changed = false;
    if (!event.commitString().isEmpty() || event.replacementLength() > 0) {
        // The selection goes in the commit's undo step.
        const std::u16string commit = ImCommitChars(event.commitString());
        changed = ReplaceAroundCursor(event.replacementStart(), event.replacementLength(), commit);
    } else if (gettingInput && t.HasSelection()) {
        changed = DeleteSelectionForInput();
    }
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::Selection) SelectInCursorParagraph(a.start, a.length);
    }
    SetPreedit(event, gettingInput);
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
    if (!Preediting()) return;
    preedit_ = {};
    if (window_) window_->ViewChanged();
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
    const TRtEditText& t = *text_;
    if (!t.Cursor.par || !t.Cursor.line) return {};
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

// ================= the pre-edit shown at the caret

// The pre-edit in the look of the text typed at the cursor, at the zoom of
// the view, its base line on the caret's (the caret's bottom), from the caret on.
TRtEditorCore::TPreeditLayout TRtEditorCore::LayPreedit() const {
    const TRtEditText& t = *text_;
    TPreeditLayout lay;
    const TAttr& a = t.CurrentAttr;
    const TTextHeader& header = t.Header();
    const bool known = a.font < header.Fonts.size();
    lay.font.faceName = known && !header.Fonts[a.font].name.empty() ? header.Fonts[a.font].name : std::string("Arial");
    const int32_t charset = known ? header.Fonts[a.font].charset : 0;
    lay.font.charSet = uint8_t(charset < 2 ? 1 : charset);
    lay.font.weight = (a.style & afsBold) ? 700 : 400;
    lay.font.italic = (a.style & afsItalic) != 0;
    const int32_t size = a.size == 0 ? RtEngine().DefaultFontSize : a.size;
    const int64_t layoutPixels = int64_t(size) * header.LayoutResY * t.FontSizePercent / (72 * 100);
    lay.font.height = -std::max(1, t.ScaleByZoom(int32_t(std::clamp<int64_t>(layoutPixels, 1, 1 << 20))));
    const uint8_t colorIndex = t.ExtendedColors ? a.textColor : uint8_t(a.textColor & 0x0F);
    const uint32_t rgb = colorIndex < header.Colors.size() ? header.Colors[colorIndex].Rgb() : 0;
    lay.ink = colorIndex == 0 && rgb == 0 ? RtEngine().DefaultTextColor : rgb;
    if (!preeditCanvas_) preeditCanvas_ = std::make_unique<gdi::BitmapCanvas>(1, 1);
    gdi::BitmapCanvas& canvas = *preeditCanvas_;
    canvas.SetFont(lay.font);
    const gdi::TextMetrics metrics = canvas.GetTextMetrics();
    lay.ascent = metrics.ascent;
    lay.height = std::max(1, metrics.height);
    lay.ends = canvas.PartialExtents(preedit_.text);
    LayPreeditRows(lay);
    return lay;
}

// The letters go in the caret's line as far as the view's right edge leaves
// room (a column more for the cursor), the rest in rows below it from where
// the caret's next line starts, as a line's letters wrap: no letter typed
// before the caret is covered. Its letters may reach further below (above)
// their base line than the line's do: near the view's bottom (the text's
// last line, a line taller than the view) the rows move up, and at the
// view's top (a line of smaller letters) down, as far as they must to be
// seen whole. Rows higher together than the view keep the row of the
// input method's cursor, the caret, in it.
void TRtEditorCore::LayPreeditRows(TPreeditLayout& lay) const {
    TRtEditText& t = *text_;
    const int32_t units = int32_t(preedit_.text.size());
    const TRtPosition& c = t.Cursor;
    const int32_t wrapX = c.par && c.line ? t.CharIndexToX(c.par, c.line->next ? c.line->next : c.line, 0) : 0;
    const int32_t rowLeft = std::max(0, t.ScaleByZoom(t.LeftInset + wrapX));
    const int32_t baseline = t.ScaleByZoom(t.TopInset + t.CaretY + t.CaretHeight - t.VertScroll);
    TPreeditRow row{0, 0, t.ScaleByZoom(t.LeftInset + t.CaretX), baseline - lay.ascent};
    for (;;) {
        const int32_t room = viewWidth_ - row.x - 1;
        row.to = row.from;
        while (row.to < units && lay.LeftOf(row.to + 1) - lay.LeftOf(row.from) <= room) ++row.to;
        // A row below the caret's takes a letter at least; a surrogate pair stays whole.
        if (row.to == row.from && !lay.rows.empty()) ++row.to;
        if (row.to < units && row.to > row.from && QChar::isLowSurrogate(preedit_.text[size_t(row.to)])) {
            row.to += row.to - 1 > row.from || lay.rows.empty() ? -1 : 1;
        }
        lay.rows.push_back(row);
        if (row.to >= units) break;
        row = {row.to, row.to, rowLeft, row.top + lay.height};
    }
    const int32_t bottom = lay.rows.back().top + lay.height;
    int32_t shift = bottom > viewHeight_ ? viewHeight_ - bottom : 0;
    shift = std::max(shift, -lay.rows.front().top);
    // The caret's row seen whole, or reaching across a view lower than it.
    const int32_t ownTop = lay.RowOf(preedit_.cursor).top;
    const int32_t lowest = viewHeight_ - lay.height - ownTop;
    shift = std::clamp(shift, std::min(lowest, -ownTop), std::max(lowest, -ownTop));
    for (TPreeditRow& r : lay.rows) r.top += shift;
}

const TRtEditorCore::TPreeditRow& TRtEditorCore::TPreeditLayout::RowOf(int32_t unit) const {
    for (const TPreeditRow& row : rows) {
        if (unit < row.to || &row == &rows.back()) return row;
    }
    return rows.back();
}

gdi::Rect TRtEditorCore::PreeditArea() const {
    if (!Preediting()) return {};
    const TPreeditLayout lay = LayPreedit();
    gdi::Rect area{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TPreeditPiece& piece : PiecesOf(lay)) {
        area.left = std::min(area.left, piece.x);
        area.top = std::min(area.top, piece.y);
        area.right = std::max(area.right, piece.x + piece.source.right - piece.source.left);
        area.bottom = std::max(area.bottom, piece.y + piece.source.bottom - piece.source.top);
    }
    return area;
}

std::vector<TRtEditorCore::TPreeditPiece> TRtEditorCore::PreeditPieces() const {
    return Preediting() ? PiecesOf(LayPreedit()) : std::vector<TPreeditPiece>{};
}

// Each row's letters of the picture; the last row's with one column more for
// its cursor at the end. The caret's row holds no letter where the view's
// edge leaves no room: it has no piece (a painter takes a source of no width
// as reaching to the picture's edge, and would draw all of it there).
std::vector<TRtEditorCore::TPreeditPiece> TRtEditorCore::PiecesOf(const TPreeditLayout& lay) {
    std::vector<TPreeditPiece> pieces;
    for (const TPreeditRow& row : lay.rows) {
        const int32_t right = lay.LeftOf(row.to) + (&row == &lay.rows.back() ? 1 : 0);
        if (right <= lay.LeftOf(row.from)) continue;
        pieces.push_back({{lay.LeftOf(row.from), 0, right, lay.height}, row.x, row.top});
    }
    return pieces;
}

int32_t TRtEditorCore::PreeditIndexAt(int32_t x, int32_t y) const {
    if (!Preediting()) return -1;
    const TPreeditLayout lay = LayPreedit();
    for (const TPreeditRow& row : lay.rows) {
        if (y < row.top || y >= row.top + lay.height || x < row.x) continue;
        const int32_t at = x - row.x + lay.LeftOf(row.from);
        for (int32_t i = row.from; i < row.to; ++i) {
            // The nearer edge of the letter under the point.
            if (at < lay.LeftOf(i + 1)) return at < (lay.LeftOf(i) + lay.LeftOf(i + 1)) / 2 ? i : i + 1;
        }
        if (at <= lay.LeftOf(row.to) + 1) return row.to;
    }
    return -1;
}

// The input method's own cursor in its composition.
gdi::Rect TRtEditorCore::PreeditCaret() const {
    const TPreeditLayout lay = LayPreedit();
    const TPreeditRow& row = lay.RowOf(preedit_.cursor);
    const int32_t x = row.x + lay.LeftOf(preedit_.cursor) - lay.LeftOf(row.from);
    return {x, row.top, x + 1, row.top + lay.height};
}

// Drawn over the text on the paper's colour (as the composition window of
// an input method is), with the input method's looks: its backgrounds, its
// ink, and its underlines, or a dotted underline under the letters it gives
// no look.
const gdi::BitmapCanvas* TRtEditorCore::PreeditPicture() {
    if (!Preediting()) return nullptr;
    const TPreeditLayout lay = LayPreedit();
    const int32_t width = (lay.ends.empty() ? 0 : lay.ends.back()) + 1;
    gdi::BitmapCanvas& canvas = *preeditCanvas_;
    canvas.SetSize(width, lay.height);
    canvas.FillRect({0, 0, width, lay.height}, gdi::SolidBrush(gdi::ResolveColor(text_->Color)));
    const int32_t units = int32_t(preedit_.text.size());
    const auto leftOf = [&](int32_t unit) { return unit <= 0 ? 0 : lay.ends[size_t(std::min(unit, units) - 1)]; };
    for (const TPreeditFormat& f : preedit_.formats) {
        if (f.background) canvas.FillRect({leftOf(f.start), 0, leftOf(f.start + f.length), lay.height}, gdi::SolidBrush(*f.background));
    }
    canvas.SetFont(lay.font);
    canvas.SetBkMode(gdi::BkMode::Transparent);
    canvas.SetTextAlign(gdi::TA_BASELINE);
    canvas.SetTextColor(lay.ink);
    canvas.TextOut(0, lay.ascent, preedit_.text);
    for (const TPreeditFormat& f : preedit_.formats) {
        if (!f.ink) continue;
        const int32_t saved = canvas.SaveDC();
        canvas.IntersectClipRect(leftOf(f.start), 0, leftOf(f.start + f.length), lay.height);
        canvas.SetTextColor(*f.ink);
        canvas.TextOut(0, lay.ascent, preedit_.text);
        canvas.RestoreDC(saved);
    }
    const int32_t underlineY = std::min(lay.height - 1, lay.ascent + 1);
    std::vector<bool> formatted(size_t(units), false);
    const auto underline = [&](int32_t from, int32_t to, bool dotted, gdi::Color ink) {
        for (int32_t x = leftOf(from); x < leftOf(to); ++x) {
            if (!dotted || x % 2 == 0) canvas.SetPixel(x, underlineY, ink);
        }
    };
    for (const TPreeditFormat& f : preedit_.formats) {
        for (int32_t i = std::max(0, f.start); i < std::min(units, f.start + f.length); ++i) formatted[size_t(i)] = true;
        if (f.underline) underline(f.start, f.start + f.length, f.dotted, f.ink.value_or(lay.ink));
    }
    for (int32_t i = 0; i < units; ++i) {
        if (!formatted[size_t(i)]) underline(i, i + 1, true, lay.ink);
    }
    return &canvas;
}
