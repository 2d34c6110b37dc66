#include "richtext/editor/RtEditText.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/ScribenUndoLooks.h"
#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr bool DelimiterByte(char ch) { return uint8_t(ch) < 65 && !(ch >= '0' && ch <= '9'); }

}  // namespace

bool IsWordDelimiter(char ch) { return DelimiterByte(ch); }

namespace {

// The characters of a paragraph as one string, with the piece and offset of each.
struct TParChars {
    std::string text;
    std::vector<std::pair<TLine*, int32_t>> places;

    explicit TParChars(TParagraph* par) {
        for (TLine* l = par->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                text += l->Text()[i];
                places.emplace_back(l, int32_t(i));
            }
        }
    }
};

bool IsBlankOrTab(char ch) { return ch == ' ' || ch == kTabChar; }

// Whether none of the sixteen bytes from `bytes` is below 65.
bool NoByteBelow65(const char* bytes) {
    using TBytes16 = uint8_t __attribute__((vector_size(16)));
    TBytes16 v;
    std::memcpy(&v, bytes, sizeof v);
    const auto below = v < (TBytes16{} + 65);
    uint64_t halves[2];
    std::memcpy(halves, &below, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

// The characters of a paragraph around a place, read a piece at a time as
// a scan reaches them: a word may run over the whole paragraph, but most
// are a few letters, and a double click must not cost what the paragraph
// is long. Places count from the start of the piece the scan begins in (so
// those before it are negative); the second bytes of letters of two bytes
// are read for a piece only when a byte there asks.
class TCharsAround {
public:
    TCharsAround(const TRtRTFText& text, TParagraph* par, TLine* line)
        : text_(text), par_(par), fetchedOn_{line}, fetchedBack_{line} {
        pieces_.push_back({line, 0});
    }

    bool Has(int64_t i) { return Find(i) != nullptr; }
    char At(int64_t i) {
        const TPiece& p = *Find(i);
        return p.line->Text()[i - p.start];
    }
    bool Second(int64_t i) {
        const TPiece& p = *Find(i);
        if (secondOf_ != p.line) {
            second_ = text_.SecondBytesOfLine(par_, p.line);
            secondOf_ = p.line;
        }
        return !second_.empty() && second_[size_t(i - p.start)];
    }
    // The piece and offset of the character at i, or the paragraph's end.
    std::pair<TLine*, int32_t> Place(int64_t i) {
        if (const TPiece* p = Find(i)) return {p->line, int32_t(i - p->start)};
        TLine* last = pieces_.back().line;
        while (last->next) last = last->next;
        return {last, int32_t(last->Length())};
    }
    // From i back (or on), past the bytes that no pairing makes delimiters
    // of words (from 65 on, and digits): sixteen a step, piece after piece.
    int64_t PastWordBytesBack(int64_t i) {
        for (const TPiece* p = Find(i - 1); p; p = Find(i - 1)) {
            const char* t = p->line->Text() - p->start;
            while (i - 16 >= p->start && NoByteBelow65(t + i - 16)) i -= 16;
            while (i > p->start && !DelimiterByte(t[i - 1])) --i;
            if (i > p->start) break;
        }
        return i;
    }
    int64_t PastWordBytesOn(int64_t i) {
        for (const TPiece* p = Find(i); p; p = Find(i)) {
            const char* t = p->line->Text() - p->start;
            const int64_t end = p->start + int64_t(p->line->Length());
            while (i + 16 <= end && NoByteBelow65(t + i)) i += 16;
            while (i < end && !DelimiterByte(t[i])) ++i;
            if (i < end) break;
        }
        return i;
    }

private:
    struct TPiece {
        TLine* line;
        int64_t start;
    };

    // The piece holding place i, reading pieces before or after those read.
    TPiece* Find(int64_t i) {
        // A place among the pieces read, away from the last asked (the ends
        // of a long word once it is scanned), is searched for.
        const TPiece& newest = pieces_.back();
        const TPiece& asked = pieces_[last_];
        const bool read = i >= pieces_.front().start && i < newest.start + int64_t(newest.line->Length());
        if (read && (i < asked.start || i >= asked.start + int64_t(asked.line->Length()))) {
            const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), i,
                                                [](int64_t place, const TPiece& p) { return place < p.start; });
            last_ = size_t(after - pieces_.begin()) - 1;
            return &pieces_[last_];
        }
        while (i < pieces_[last_].start) {
            if (last_ == 0) {
                TLine* before = pieces_.front().line->prev;
                if (!before) return nullptr;
                pieces_.push_front({before, pieces_.front().start - int64_t(before->Length())});
                FetchAhead(fetchedBack_, &TLine::prev);
                continue;
            }
            --last_;
        }
        while (i >= pieces_[last_].start + int64_t(pieces_[last_].line->Length())) {
            if (last_ + 1 == pieces_.size()) {
                const TPiece& back = pieces_.back();
                if (!back.line->next) return nullptr;
                pieces_.push_back({back.line->next, back.start + int64_t(back.line->Length())});
                FetchAhead(fetchedOn_, &TLine::next);
            }
            ++last_;
        }
        return &pieces_[last_];
    }

    // A scan over a long word reads piece after piece, each in a buffer of
    // its own: the characters of the pieces a few ahead of the scan are
    // asked of the memory while it reads, not one piece after the other.
    struct TFetched {
        const TLine* line;  // the last piece asked for
        int32_t ahead = 0;  // how many pieces it is ahead of the scan
    };
    static void FetchAhead(TFetched& fetched, TLine* TLine::*step) {
        constexpr int32_t kPiecesAhead = 8;
        constexpr uint32_t kMostBytes = 512;
        for (; fetched.ahead < kPiecesAhead && fetched.line->*step; ++fetched.ahead) {
            fetched.line = fetched.line->*step;
            const char* chars = fetched.line->Text();
            const uint32_t bytes = std::min(fetched.line->Length(), kMostBytes);
            for (uint32_t at = 0; at < bytes; at += 64) __builtin_prefetch(chars + at);
        }
        --fetched.ahead;
    }

    const TRtRTFText& text_;
    TParagraph* par_;
    TFetched fetchedOn_;
    TFetched fetchedBack_;
    std::deque<TPiece> pieces_;
    size_t last_ = 0;
    // The second bytes of the piece last asked (scans ask piece after piece).
    const TLine* secondOf_ = nullptr;
    std::vector<bool> second_;
};

// A full stop or comma belongs to a number only before a digit.
bool EndsNumber(TCharsAround& chars, int64_t i) {
    const char ch = chars.At(i);
    if (IsBlankOrTab(ch) || ch == '"' || ch == ';' || ch == '!' || ch == '?' || ch == ':') return true;
    if (ch == '.' || ch == ',') return !chars.Has(i + 1) || !(chars.At(i + 1) >= '0' && chars.At(i + 1) <= '9');
    return false;
}

}  // namespace

bool TRtEditText::ApplyAttrToSelection(const TAttr& source, uint16_t mask) {
    if (ReadOnly) return false;
    // A selection of nothing (Shift+Home at a line's start) is the cursor:
    // the look is for the letters typed there, and undo and redo stay as they are.
    if (!HasSelection() || (!CellsMarked && SelStart.IsSet() && SelEnd.IsSet() && SelStart == SelEnd)) {
        ModifyCharAttr(nullptr, CurrentAttr, mask, source, nullptr);
        return false;
    }
    TRtPosition first, last;
    SelectionBounds(first, last);
    bool changed = false;
    const TRtUndoStack& stack = GetUndoStack();
    const bool ownStep = !stack.GroupOpen();
    const size_t records = stack.UndoList().size();
    const void* newest = records ? stack.UndoList().back().get() : nullptr;
    {
        TRtUndoStep step(*this);
        // One record of the paragraphs' looks as far as they fit one, a record of each from there on.
        TScribenUndo_Looks* looks =
            !CellsMarked && LooksRecordFits(first.par) ? BeginLooksUndo(first.par, kUndoKindAttributes) : nullptr;
        // A block of cells changes its marked cells whole, wherever the selection's ends lie.
        for (TParagraph* p = CellsMarked ? FirstPar() : first.par; p; p = p->next) {
            if (CellsMarked && !p->Has(pfMarked)) continue;
            if (looks && p != first.par && !LooksRecordFits(p)) looks = nullptr;
            if (looks) {
                looks->Capture(*p);
            } else {
                SaveUndo(p, uakParagraph, kUndoKindAttributes);
            }
            if (CellsMarked) {
                changed |= ChangeCharsOf(p, nullptr, nullptr, source, mask);
            } else {
                changed |= ChangeCharsOf(p, p == first.par ? &first : nullptr, p == last.par ? &last : nullptr, source, mask);
            }
            p->MarkChanged();
            if (!CellsMarked && p == last.par) break;
        }
    }
    // Looks that the letters have already make no undo step.
    const bool added = stack.UndoList().size() != records || (records && stack.UndoList().back().get() != newest);
    if (!changed && ownStep && added) GetUndoStack().DropNewestGroup();
    ModifyCharAttr(nullptr, CurrentAttr, mask, source, nullptr);
    ReformatAll(true);
    MarkSelectedLines();
    RepaintAll();
    NotifyChange();
    return changed;
}

// What the record gives back are the attribute entries in the pieces as they
// stand and the values a restyle changes; the widths come from measuring the
// pieces again, as a restyle's undo does, which hidden paragraphs and a text
// without canvas are not.
bool TRtEditText::LooksRecordFits(const TParagraph* par) {
    if (!IsAttrMode() || NoCanvas() || ObjRefs().First()) return false;
    if (par->IsCell() || par->extra || par->objects || par->Has(pfHiddenAny | pfNoMeasure)) return false;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        if (!l->HasAttrs()) return false;
    }
    return true;
}

bool TRtEditText::ChangeCharsOf(TParagraph* par, const TRtPosition* from, const TRtPosition* to, const TAttr& source,
                                uint16_t mask) {
    bool changed = false;
    bool started = !from;
    for (TLine* l = par->firstLine; l; l = l->next) {
        int32_t begin = 0;
        if (!started) {
            if (l != from->line) continue;
            started = true;
            begin = from->offset;
        }
        const bool lastLine = to && l == to->line;
        const int32_t end = lastLine ? to->offset : int32_t(l->Length());
        if (begin < end && l->HasAttrs()) {
            // The look as the text is saved: the marks of where a look came from are kept nowhere.
            constexpr uint32_t kUnsaved = afsParStyleBold | afsParStyleItalic | afsParStyleUnderline | afsParStyleFont |
                                          afsParStyleSize | afsParStyleColor | afsParStyleBGColor;
            const auto saved = [&](int32_t i) {
                TAttr a = Attrs().Format(l->FormatAt(uint32_t(i)));
                a.style &= ~kUnsaved;
                return a;
            };
            std::vector<TAttr> before;
            for (int32_t i = begin; i < end; ++i) before.push_back(saved(i));
            ModifyCharAttrs(l, uint32_t(begin), uint32_t(end), mask, source);
            for (int32_t i = begin; i < end && !changed; ++i) changed = !(saved(i) == before[size_t(i - begin)]);
        }
        if (lastLine) break;
    }
    return changed;
}

TAttr TRtEditText::SelectionAttr() const {
    if (!HasSelection()) return CurrentAttr;
    TRtPosition first, last;
    SelectionBounds(first, last);
    TLine* line = first.line;
    int32_t offset = first.offset;
    while (line && offset >= int32_t(line->Length())) {
        line = line->next;
        offset = 0;
    }
    return line ? GetAttr(line, offset) : CurrentAttr;
}

bool TRtEditText::SelectWordAt(TParagraph* par, TLine* line, int32_t offset) {
    TRtPosition first, last;
    if (!WordAt(par, line, offset, first, last)) return false;
    UpdateSelection(par, first.line, false, 0, first.offset);
    Cursor = last;
    UpdateSelection(par, last.line, true, 1, last.offset);
    return true;
}

bool TRtEditText::WordAt(TParagraph* par, TLine* line, int32_t offset, TRtPosition& first, TRtPosition& last) {
    if (!par || !line) return false;
    // Places count from the line's start; a place at its end is the next line's start.
    TCharsAround chars(*this, par, line);
    // The second byte of a double-byte letter belongs to the letter, whatever
    // its code: asked only of bytes whose code would say otherwise (below 65).
    const auto wordDelimiter = [&](int64_t i) { return IsWordDelimiter(chars.At(i)) && !chars.Second(i); };
    const auto blank = [&](int64_t i) { return IsBlankOrTab(chars.At(i)) && !chars.Second(i); };
    int64_t at = std::clamp<int64_t>(offset, 0, line->Length());
    // A blank, also one after others, belongs to the word before it; the
    // paragraph's end to the word that ends there.
    int64_t blanksStart = at;
    if (chars.Has(at) && blank(at)) {
        while (chars.Has(blanksStart - 1) && blank(blanksStart - 1)) --blanksStart;
    }
    if (chars.Has(blanksStart - 1) && !wordDelimiter(blanksStart - 1) && (!chars.Has(at) || blank(at))) {
        at = blanksStart - 1;
    } else if (!chars.Has(at)) {
        return false;
    }
    const auto styleAt = [&](int64_t i) {
        const auto [l, o] = chars.Place(i);
        return StyleAt(l, o);
    };
    const auto attrAt = [&](int64_t i) -> const TAttr& {
        const auto [l, o] = chars.Place(i);
        return AttrAt(l, o);
    };
    const uint32_t style = styleAt(at);
    int64_t begin = at;
    int64_t end = at + 1;
    // While only the edit fields may be changed, a selection ends at the delimiters of its field.
    const bool fields = EditFieldMode();
    auto notDelimiter = [&](int64_t i) {
        const uint8_t c = uint8_t(chars.At(i));
        return !fields || (c != RtEngine().InsertPointOpenChar && c != RtEngine().InsertPointCloseChar) || chars.Second(i);
    };
    const auto before = [&](int64_t i) { return chars.Has(i - 1) && notDelimiter(i - 1); };
    const auto after = [&](int64_t i) { return chars.Has(i) && notDelimiter(i); };
    if (style & afsIsObject) {
        // exactly the object character
    } else if (style & (afsIsInsertpoint | afsAutomatic)) {
        // the whole field: the characters with the same field reference
        const int32_t reference = attrAt(at).reference;
        auto inField = [&](int64_t i) {
            const TAttr& a = attrAt(i);
            return (a.style & (afsIsInsertpoint | afsAutomatic)) && a.reference == reference;
        };
        while (before(begin) && inField(begin - 1)) --begin;
        while (after(end) && inField(end)) ++end;
    } else if (style & afsProtected) {
        auto inRun = [&](int64_t i) { return (styleAt(i) & afsProtected) && !IsBlankOrTab(chars.At(i)); };
        while (before(begin) && inRun(begin - 1)) --begin;
        while (after(end) && inRun(end)) ++end;
    } else if (chars.At(at) >= '0' && chars.At(at) <= '9') {
        while (before(begin) && !IsBlankOrTab(chars.At(begin - 1))) --begin;
        while (after(end) && !EndsNumber(chars, end)) ++end;
    } else if (wordDelimiter(at)) {
        // a delimiter selects itself
    } else if (fields) {
        while (before(begin) && !wordDelimiter(begin - 1)) --begin;
        while (after(end) && !wordDelimiter(end)) ++end;
    } else {
        // Bytes that no pairing makes delimiters are passed over a piece at a time.
        while (chars.Has(begin - 1) && !wordDelimiter(begin - 1)) begin = std::min(begin - 1, chars.PastWordBytesBack(begin));
        while (chars.Has(end) && !wordDelimiter(end)) end = std::max(end + 1, chars.PastWordBytesOn(end));
    }
    const auto [startLine, startOffset] = chars.Place(begin);
    const auto [endLine, endOffset] = chars.Place(end);
    first = {par, startLine, startOffset};
    last = {par, endLine, endOffset};
    return true;
}

// ================= hyperlink detection

bool IsLinkDelimiter(char ch) {
    const uint8_t c = uint8_t(ch);
    if (c <= 32) return true;
    switch (c) {
    case '(': case ')': case ',': case ';': case '?': case '[': case ']': case '{': case '}': return true;
    default: return false;
    }
}

bool TRtEditText::DetectHyperlink(TParagraph* par, TLine* line) {
    if (!par) return false;
    if (!line) {
        bool any = false;
        for (TLine* l = par->firstLine; l; l = l->next) any = DetectHyperlink(par, l) || any;
        return any;
    }
    if (!line->HasAttrs()) return false;
    const std::string_view text(line->Text(), line->Length());
    bool any = false;
    for (const std::string_view pattern : {std::string_view("http://"), std::string_view("www."),
                                           std::string_view("mailto:"), std::string_view("@")}) {
        for (size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1)) {
            size_t start = at;
            if (pattern == "@") {
                while (start > 0 && !IsLinkDelimiter(text[start - 1])) --start;
            }
            size_t end = at + pattern.size();
            bool dot = false;
            for (; end < text.size() && !IsLinkDelimiter(text[end]); ++end) dot = dot || text[end] == '.';
            if (!dot) continue;
            for (size_t i = start; i < end; ++i) {
                TAttr a = GetAttr(line, int32_t(i));
                if (a.Has(afsHidden) || a.Has(afsHyperLink)) continue;
                a.style |= afsHyperLink;
                PutAttr(line, int32_t(i), a);
                any = true;
            }
        }
    }
    if (any) {
        line->flags |= lfChanged;
        par->MarkChanged();
    }
    return any;
}

// ================= hyperlink targets

namespace {

bool IsVisibleLinkChar(uint32_t style) { return (style & afsHyperLink) && !(style & afsHidden); }

// The visible hyperlink run that holds or ends at a paragraph offset, and the hidden text behind it.
struct TLinkSpan {
    size_t begin = 0;
    size_t end = 0;
    size_t targetEnd = 0;
};

template <typename StyleOf>
TLinkSpan LinkSpanAt(size_t at, size_t count, StyleOf styleOf) {
    TLinkSpan span;
    span.begin = span.end = std::min(at, count);
    while (span.begin > 0 && IsVisibleLinkChar(styleOf(span.begin - 1))) --span.begin;
    while (span.end < count && IsVisibleLinkChar(styleOf(span.end))) ++span.end;
    span.targetEnd = span.end;
    while (span.targetEnd < count && (styleOf(span.targetEnd) & afsHidden)) ++span.targetEnd;
    return span;
}

}  // namespace

bool TRtEditText::CollectHyperlink(const TRtPosition& at, std::string& text, std::string& target) {
    if (!at.par || !at.line) return false;
    const TParChars chars(at.par);
    const auto styleOf = [&](size_t i) { return StyleAt(chars.places[i].first, chars.places[i].second); };
    const size_t pos = size_t(std::max(0, OffsetInParagraph(at.par, at.line, at.offset)));
    if (pos >= chars.text.size() || !IsVisibleLinkChar(styleOf(pos))) return false;
    const TLinkSpan span = LinkSpanAt(pos, chars.text.size(), styleOf);
    text = chars.text.substr(span.begin, span.end - span.begin);
    target = chars.text.substr(span.end, span.targetEnd - span.end);
    return true;
}

void TRtEditText::WriteHyperlinkTarget(const TRtPosition& from, const std::string& target) {
    if (!from.par || !from.line || ReadOnly) return;
    TParagraph* par = from.par;
    TLinkSpan span;
    TAttr attr = CurrentAttr;
    {
        const TParChars chars(par);
        const auto styleOf = [&](size_t i) { return StyleAt(chars.places[i].first, chars.places[i].second); };
        const size_t pos = size_t(std::max(0, OffsetInParagraph(par, from.line, from.offset)));
        span = LinkSpanAt(pos, chars.text.size(), styleOf);
        if (span.begin < span.end) attr = GetAttr(chars.places[span.begin].first, chars.places[span.begin].second);
    }
    attr.style = (attr.style | afsHidden) & ~afsHyperLink;
    TRtUndoStep step(*this);
    SaveUndo(par, uakParagraph, kUndoKindAttributes);
    ClearParText(par, int32_t(span.end), int32_t(span.targetEnd));
    SetCursorInParagraph(par, int32_t(span.end));
    InsertTextAtCursor(target, attr);
}

void TRtEditText::ReplaceParText(TParagraph* par, int32_t from, int32_t to, const std::string& text, const TAttr& attr) {
    if (!par || ReadOnly) return;
    TRtUndoStep step(*this);
    SaveUndo(par, uakParagraph, kUndoKindInput);
    ClearParText(par, from, to);
    SetCursorInParagraph(par, from);
    InsertTextAtCursor(text, attr);
}

void TRtEditText::SetCursorInParagraph(TParagraph* par, int32_t offset) {
    for (TLine* l = par->firstLine; l; l = l->next) {
        if (offset <= int32_t(l->Length()) || !l->next) {
            Cursor = {par, l, std::min(offset, int32_t(l->Length()))};
            return;
        }
        offset -= int32_t(l->Length());
    }
}

// ================= walking characters

bool TRtEditText::NextCharPos(TRtPosition& at) {
    if (!at.par || !at.line) return false;
    const int32_t length = int32_t(at.line->Length());
    if (at.offset + 1 < length) {
        ++at.offset;
    } else if (at.line->next) {
        at = {at.par, at.line->next, 0};
    } else if (at.offset < length) {
        at.offset = length;  // the paragraph end
    } else if (at.par->next && at.par->next->firstLine) {
        at = {at.par->next, at.par->next->firstLine, 0};
    } else {
        return false;
    }
    return true;
}

bool TRtEditText::PriorCharPos(TRtPosition& at) {
    if (!at.par || !at.line) return false;
    if (at.offset > 0) {
        at.offset = std::min(at.offset, int32_t(at.line->Length()) + 1) - 1;
        return true;
    }
    TLine* before = nullptr;
    for (TLine* l = at.par->firstLine; l && l != at.line; l = l->next) before = l;
    if (before) {
        at = {at.par, before, std::max(0, int32_t(before->Length()) - 1)};
        return true;
    }
    TParagraph* prev = at.par->prev;
    if (!prev || !prev->firstLine) return false;
    TLine* last = prev->firstLine;
    while (last->next) last = last->next;
    at = {prev, last, int32_t(last->Length())};
    return true;
}

char TRtEditText::CharAt(const TLine* line, int32_t index) {
    return line && index >= 0 && index < int32_t(line->Length()) ? line->CharAt(uint32_t(index)) : char(13);
}

const TAttr& TRtEditText::AttrAt(const TLine* line, int32_t index) {
    if (line && line->HasAttrs() && index >= 0 && index < int32_t(line->Length())) lastAttrAt_ = GetAttr(line, index);
    return lastAttrAt_;
}
