#include "richtext/editor/RtTextFinder.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/editor/RtEscapeFilter.h"
#include "richtext/layout/RtRTFTextInput.h"
#include "richtext/model/Paragraph.h"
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

// The characters of one paragraph, read in place through its pieces.
struct TRtTextFinder::TParView {
    struct Piece {
        const TLine* line;
        int32_t start;
    };
    const TRtRTFText& text;
    uint32_t skipMask;
    std::vector<Piece> pieces;
    int32_t length = 0;
    mutable size_t last = 0;

    TParView(const TRtRTFText& t, const TParagraph* par, uint32_t mask) : text(t), skipMask(mask) {
        for (const TLine* l = par->firstLine; l; l = l->next) {
            pieces.push_back({l, length});
            length += int32_t(l->Length());
        }
    }
    const Piece& PieceOf(int32_t i) const {
        if (!(pieces[last].start <= i && i < pieces[last].start + int32_t(pieces[last].line->Length()))) {
            size_t lo = 0;
            size_t hi = pieces.size();
            while (hi - lo > 1) {
                const size_t mid = (lo + hi) / 2;
                (pieces[mid].start <= i ? lo : hi) = mid;
            }
            last = lo;
        }
        return pieces[last];
    }
    char At(int32_t i) const {
        const Piece& p = PieceOf(i);
        return p.line->CharAt(uint32_t(i - p.start));
    }
    TAttr AttrAt(int32_t i) const {
        const Piece& p = PieceOf(i);
        return text.GetAttr(p.line, i - p.start);
    }
    // The charset the byte at i is read in. Symbol fonts are compared by
    // their bytes, as Windows-1252 text.
    uint8_t CharsetAt(int32_t i) const {
        const int32_t charset = text.Header().Fonts[AttrAt(i).font].charset;
        return charset < 0 || charset == gdi::SYMBOL_CHARSET ? 0 : uint8_t(charset);
    }
    // The character at i as Unicode; `bytes` gets how many bytes it takes
    // (two for a character of a double-byte charset).
    char32_t CodeAt(int32_t i, int32_t& bytes) const {
        bytes = 1;
        const uint8_t b = uint8_t(At(i));
        if (b < 0x80) return b;
        const uint8_t charset = CharsetAt(i);
        if (IsCharsetLeadByte(b, charset) && i + 1 < length) {
            bytes = 2;
            const char pair[2] = {char(b), At(i + 1)};
            const std::u16string wide = CharsetToWide(std::string_view(pair, 2), charset);
            return wide.empty() ? U'\uFFFD' : char32_t(wide[0]);
        }
        return CharsetByteToUnicode(b, charset);
    }
    char32_t CodeAt(int32_t i) const {
        int32_t bytes = 1;
        return CodeAt(i, bytes);
    }
    bool Skipped(int32_t i) const {
        if (skipMask == 0) return false;
        const Piece& p = PieceOf(i);
        return (text.StyleAt(p.line, i - p.start) & skipMask) != 0;
    }
};

// A pattern split at its first wildcard.
struct TRtTextFinder::TSplit {
    std::u16string head;
    std::u16string tail;
    bool wildcard = false;
};

void TRtTextFinder::SetText(TRtRTFText* text) {
    text_ = text;
    Reset();
}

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
    buffer.resize(size_t(n));
    return buffer;
}

// ================= matching

bool TRtTextFinder::IsDelimiter(char32_t c) const {
    if (BlankDelimited) return c < 33;
    return c < 'A' && !(c >= '0' && c <= '9');
}

bool TRtTextFinder::AttrMatches(const TAttr& compare, const TAttr& attr) const {
    const uint16_t s = AttrSwitches;
    const auto styled = [&](uint16_t sw, uint32_t bit) { return !(s & sw) || attr.Has(bit); };
    const auto withId = [&](uint16_t sw, uint32_t bit) {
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
    if (AttrSwitches != 0 && compare && charAttr && !AttrMatches(*compare, *charAttr)) return false;
    if (Wildcard != 0 && patternChar == char32_t(uint8_t(Wildcard))) return true;
    if (MatchCase) return textChar == patternChar;
    return FinderFoldCase(textChar) == FinderFoldCase(patternChar);
}

TRtTextFinder::TSplit TRtTextFinder::SplitPattern(std::u16string_view pattern) const {
    TSplit split;
    const size_t at = Wildcard != 0 ? pattern.find(char16_t(uint8_t(Wildcard))) : std::u16string_view::npos;
    if (at != std::u16string_view::npos && at <= kRtMaxPatternLength) {
        split.wildcard = true;
        split.head = pattern.substr(0, at);
        split.tail = pattern.substr(at + 1, kRtMaxPatternLength);
    } else {
        split.head = pattern.substr(0, kRtMaxPatternLength);
    }
    return split;
}

int32_t TRtTextFinder::MatchPart(const TParView& view, std::u16string_view part, int32_t at) const {
    int32_t i = at;
    for (const char16_t p : part) {
        while (i < view.length && view.Skipped(i)) ++i;
        if (i >= view.length) return -1;
        const TAttr attr = AttrSwitches ? view.AttrAt(i) : TAttr();
        int32_t bytes = 1;
        const char32_t c = view.CodeAt(i, bytes);
        if (!CharMatches(c, p, &CompareAttr, AttrSwitches ? &attr : nullptr)) return -1;
        i += bytes;
    }
    return i;
}

int32_t TRtTextFinder::FindPart(const TParView& view, std::u16string_view part, int32_t from) const {
    for (int32_t p = from; p < view.length; ++p) {
        const int32_t end = MatchPart(view, part, p);
        if (end >= 0) return end;
    }
    return -1;
}

bool TRtTextFinder::WordStartsAt(const TParView& view, int32_t at) const {
    return at == 0 || IsDelimiter(view.CodeAt(at - 1));
}

int32_t TRtTextFinder::ExtendWord(const TParView& view, int32_t at, bool headEmpty, int32_t& start) const {
    int32_t i = at;
    if (WordStop == ' ' || WildcardStopsAtDelimiters) {
        if (headEmpty) {
            while (i < view.length && (view.Skipped(i) || IsDelimiter(view.CodeAt(i)))) ++i;
            start = i;
        }
        int32_t bytes = 1;
        for (; i < view.length; i += bytes) {
            bytes = 1;
            if (view.Skipped(i)) continue;
            const char32_t c = view.CodeAt(i, bytes);
            if (WordStop != 0 && c == char32_t(uint8_t(WordStop))) break;
            if (HiddenAndObjectsEndWords && view.AttrAt(i).Has(afsHidden | afsIsObject)) break;
            if (IsDelimiter(c)) {
                const bool apostropheInWord = c == '\'' && i + 1 < view.length && !IsDelimiter(view.CodeAt(i + 1));
                if (!apostropheInWord) break;
            }
        }
    } else {
        for (; i < view.length; ++i) {
            if (view.Skipped(i)) continue;
            const TAttr attr = view.AttrAt(i);
            if (!CharMatches(view.CodeAt(i), char32_t(uint8_t(Wildcard)), &CompareAttr, &attr)) break;
        }
    }
    return i;
}

int32_t TRtTextFinder::MatchAt(const TParView& view, const TSplit& split, int32_t at, int32_t& start) const {
    start = at;
    if (WholeWord && !split.head.empty() && !WordStartsAt(view, at)) return -1;
    const int32_t headEnd = split.head.empty() ? at : MatchPart(view, split.head, at);
    if (headEnd < 0) return -1;
    if (!split.wildcard) {
        const bool wordEnds = headEnd >= view.length || IsDelimiter(view.CodeAt(headEnd));
        return WholeWord && !wordEnds ? -1 : headEnd;
    }
    if (!split.tail.empty()) return FindPart(view, split.tail, headEnd);
    return ExtendWord(view, headEnd, split.head.empty(), start);
}

void TRtTextFinder::TakeMatch(const TParView& view, int32_t start, int32_t end) {
    found_ = true;
    offset_ = start;
    foundPos_ = parStart_ + start;
    foundLength_ = end - start;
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
        const TParView view(*text_, p, SkipMask);
        for (int32_t at = from; at < view.length; ++at) {
            if (view.Skipped(at)) continue;
            int32_t start = at;
            const int32_t end = MatchAt(view, split, at, start);
            if (end > start) {
                par_ = p;
                parStart_ = parStart;
                TakeMatch(view, start, end);
                return true;
            }
        }
        parStart += view.length + 1;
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
    const bool wordStepping = split.wildcard && split.head.empty() && split.tail.empty();
    int32_t limit = offset_;
    int32_t parStart = parStart_;
    for (TParagraph* p = par_; p;) {
        const TParView view(*text_, p, SkipMask);
        limit = std::min(limit, view.length);
        for (int32_t at = limit - 1; at >= 0; --at) {
            if (view.Skipped(at) || (wordStepping && !WordStartsAt(view, at))) continue;
            int32_t start = at;
            const int32_t end = MatchAt(view, split, at, start);
            if (end > start && start == at && end <= limit) {
                par_ = p;
                parStart_ = parStart;
                TakeMatch(view, start, end);
                return true;
            }
        }
        p = p->prev;
        if (p) {
            limit = TRtRTFText::ParagraphLength(p);
            parStart -= limit + 1;
        }
    }
    return false;
}

// ================= stepping and replacing

bool TRtTextFinder::MoveBehindMatch() {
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
    text_->SaveUndo(par_, uakParagraph, kUndoKindInput);
    text_->ClearParText(par_, offset_, offset_ + foundLength_);
    // Runs of characters that go into one font (the match's or a variant).
    TAttr attr = foundAttr_;
    int32_t at = offset_;
    std::string run;
    const auto putRun = [&] {
        if (run.empty()) return;
        text_->InsertLineText(par_, at, &attr, run);
        at += int32_t(run.size());
        run.clear();
    };
    for (const char16_t ch : text) {
        int32_t font = foundAttr_.font;
        uint8_t byte = 0;
        if (!text_->Header().PlaceCharacter(foundAttr_.font, ch, font, byte)) continue;
        if (font != attr.font) putRun();
        attr.font = uint8_t(font);
        run += char(byte);
    }
    putRun();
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
    if (!abort && QCoreApplication::instance()) {
        escape = std::make_unique<TRtEscapeFilter>();
        abort = [&escape] { return escape->Pressed(); };
    }
    if (!MoveBehindMatch()) return 0;
    while (FindForward(pattern)) {
        Replace(replacement);
        ++replaceCount_;
        offset_ += foundLength_;
        found_ = false;
        if (replaceCount_ % 30 == 0 && abort && abort()) break;
    }
    return replaceCount_;
}
