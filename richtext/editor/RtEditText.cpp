#include "richtext/editor/RtEditText.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/ScribenUndoLooks.h"
#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

bool IsWordDelimiter(char ch) { return uint8_t(ch) < 65 && !(ch >= '0' && ch <= '9'); }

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

// A full stop or comma belongs to a number only before a digit.
bool EndsNumber(const std::string& s, size_t i) {
    const char ch = s[i];
    if (IsBlankOrTab(ch) || ch == '"' || ch == ';' || ch == '!' || ch == '?' || ch == ':') return true;
    if (ch == '.' || ch == ',') return i + 1 >= s.size() || !(s[i + 1] >= '0' && s[i + 1] <= '9');
    return false;
}

}  // namespace

bool TRtEditText::ApplyAttrToSelection(const TAttr& source, uint16_t mask) {
    if (ReadOnly) return false;
    if (!HasSelection()) {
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
    if (!par || !line) return false;
    const TParChars chars(par);
    const std::string& s = chars.text;
    if (s.empty()) return false;
    // The second byte of a double-byte letter belongs to the letter, whatever its code.
    const std::vector<bool> second = SecondBytesOfLetters(par);
    const auto secondByte = [&](size_t i) { return !second.empty() && second[i]; };
    const auto wordDelimiter = [&](size_t i) { return !secondByte(i) && IsWordDelimiter(s[i]); };
    size_t at = size_t(std::clamp(OffsetInParagraph(par, line, offset), 0, int32_t(s.size())));
    const bool wordEnd = at == s.size() || (!secondByte(at) && IsBlankOrTab(s[at]));
    if (wordEnd && at > 0 && !wordDelimiter(at - 1)) {
        --at;
    } else if (at == s.size()) {
        return false;
    }
    const uint32_t style = StyleAt(chars.places[at].first, chars.places[at].second);
    size_t begin = at;
    size_t end = at + 1;
    // While only the edit fields may be changed, a selection ends at the delimiters of its field.
    const bool fields = EditFieldMode();
    auto notDelimiter = [&](size_t i) {
        const uint8_t c = uint8_t(s[i]);
        return !fields || secondByte(i) || (c != RtEngine().InsertPointOpenChar && c != RtEngine().InsertPointCloseChar);
    };
    if (style & afsIsObject) {
        // exactly the object character
    } else if (style & (afsIsInsertpoint | afsAutomatic)) {
        // the whole field: the characters with the same field reference
        const int32_t reference = AttrAt(chars.places[at].first, chars.places[at].second).reference;
        auto inField = [&](size_t i) {
            const TAttr& a = AttrAt(chars.places[i].first, chars.places[i].second);
            return (a.style & (afsIsInsertpoint | afsAutomatic)) && a.reference == reference;
        };
        while (begin > 0 && notDelimiter(begin - 1) && inField(begin - 1)) --begin;
        while (end < s.size() && notDelimiter(end) && inField(end)) ++end;
    } else if (style & afsProtected) {
        auto inRun = [&](size_t i) { return (StyleAt(chars.places[i].first, chars.places[i].second) & afsProtected) && !IsBlankOrTab(s[i]); };
        while (begin > 0 && notDelimiter(begin - 1) && inRun(begin - 1)) --begin;
        while (end < s.size() && notDelimiter(end) && inRun(end)) ++end;
    } else if (s[at] >= '0' && s[at] <= '9') {
        while (begin > 0 && notDelimiter(begin - 1) && !IsBlankOrTab(s[begin - 1])) --begin;
        while (end < s.size() && notDelimiter(end) && !EndsNumber(s, end)) ++end;
    } else if (wordDelimiter(at)) {
        // a delimiter selects itself
    } else {
        while (begin > 0 && notDelimiter(begin - 1) && !wordDelimiter(begin - 1)) --begin;
        while (end < s.size() && notDelimiter(end) && !wordDelimiter(end)) ++end;
    }
    auto placeOf = [&](size_t i) -> std::pair<TLine*, int32_t> {
        if (i < chars.places.size()) return chars.places[i];
        TLine* lastLine = GetLastLine(par);
        return {lastLine, int32_t(lastLine->Length())};
    };
    const auto [startLine, startOffset] = placeOf(begin);
    const auto [endLine, endOffset] = placeOf(end);
    UpdateSelection(par, startLine, false, 0, startOffset);
    Cursor = {par, endLine, endOffset};
    UpdateSelection(par, endLine, true, 1, endOffset);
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
