// TRtRTFTextPaint: the word scan. Each word of a paragraph that has not been
// checked is handed to the owner's word-check hook, whose answer marks it
// misspelled or correct and may give hyphenation points. Web and mail
// addresses are never checked; the word being typed is held back.
#include "richtext/layout/RtRTFTextPaint.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr size_t kMaxWordLength = 253;

struct TWordChar {
    TLine* line;
    uint32_t index;
    char ch;
    int64_t at;  // the offset in the paragraph
};


}  // namespace

// The letters on either side of the cursor, also where it stands at a
// piece's end or start: the word they belong to is checked again.
void TRtRTFTextPaint::ClearCursorWordChecked() {
    if (!Cursor.line) return;
    TParPlace after{Cursor.line, uint32_t(std::clamp(Cursor.offset, 0, int32_t(Cursor.line->Length())))};
    TParPlace before = after;
    for (TParPlace at : {before.StepBack() ? before : TParPlace{}, after.Settle() ? after : TParPlace{}}) {
        if (!at.line || !at.line->HasAttrs()) continue;
        TAttr a = GetAttr(at.line, int32_t(at.index));
        if (!(a.style & afsWasChecked)) continue;
        a.style &= ~afsWasChecked;
        PutAttr(at.line, int32_t(at.index), a);
    }
}

bool TRtRTFTextPaint::ScanParagraphWords(TParagraph* par, bool cursorFlag) {
    remarkedFirst_ = remarkedLast_ = {};
    if (WordCheckSuspended || NoCanvas() || PaintLocked || !par || !par->firstLine || !par->firstLine->HasAttrs()) {
        return false;
    }
    if (!OnSpellCheckWord) return false;
    checkRunning_ = true;
    placesMoved_ = false;
    bool changed = false;
    const auto& delimiters = RtEngine().WordDelimiters;
    std::vector<TWordChar> word;
    std::string text;
    bool toCheck = false;
    bool atSign = false;
    bool web = false;
    // The cursor's place in the paragraph, however it is kept: the end of a
    // piece is the start of the next.
    const int64_t cursorAt = Cursor.par == par ? OffsetInParagraph(par, Cursor.line, Cursor.offset) : -1;
    const auto cursorInWord = [&]() {
        return !word.empty() && cursorAt >= word.front().at && cursorAt <= word.back().at + 1;
    };
    const auto setStyle = [&](const TWordChar& c, uint32_t add, uint32_t remove) {
        TAttr a = GetAttr(c.line, int32_t(c.index));
        const uint32_t style = (a.style & ~remove) | add;
        if (style == a.style) return;
        if ((style ^ a.style) & afsMisSpelled) changed = true;
        if ((style ^ a.style) & afsCheckedHyphen) placesMoved_ = true;
        if ((style ^ a.style) & (afsMisSpelled | afsCheckedHyphen)) {
            // The piece shows or breaks otherwise: a wrap that compares its lines with the old ones sees it changed.
            c.line->flags |= lfChanged;
            if (!remarkedFirst_.line) {
                remarkedFirst_ = {c.line, c.index};
                remarkedFirstAt_ = c.at;
            }
            remarkedLast_ = {c.line, c.index};
            remarkedLastAt_ = c.at;
        }
        a.style = style;
        PutAttr(c.line, int32_t(c.index), a);
    };
    // A word longer than the checker takes is none it checks: it carries
    // no marks of it, as in a text opened anew (its letters may have had
    // some while it was shorter).
    bool tooLong = false;
    constexpr uint32_t kShownMarks = afsMisSpelled | afsCheckedHyphen;
    const auto finishWord = [&]() {
        const bool atCursor = cursorFlag && cursorInWord();
        if (tooLong) {
            for (const TWordChar& c : word) setStyle(c, 0, kShownMarks);
        } else if (!word.empty() && (toCheck || atCursor)) {
            size_t from = 0;
            size_t to = word.size();
            while (to - from > 1 && delimiters[uint8_t(word[to - 1].ch)]) --to;
            while (to - from > 1 && delimiters[uint8_t(word[from].ch)]) ++from;
            while (to > from && (StyleAt(word[to - 1].line, int32_t(word[to - 1].index)) & afsSuper)) --to;
            if (to > from) {
                const std::vector<TWordChar> chars(word.begin() + long(from), word.begin() + long(to));
                std::string checked;
                for (const TWordChar& c : chars) checked += c.ch;
                uint8_t result = wcKeepMarks;
                THyphenPoints points{};
                bool heldBack = false;
                if (HoldBackCursorWord && cursorInWord()) {
                    recheckPending_ = true;
                    setStyle(chars.front(), 0, afsWasChecked);
                    result = 0;
                    heldBack = true;
                } else if ((StyleAt(chars.front().line, int32_t(chars.front().index)) & afsHyperLink) || atSign || web) {
                    result = 0;
                } else {
                    OnSpellCheckWord(checked, result, points);
                }
                if (!(result & wcKeepMarks)) {
                    size_t next = 0;
                    for (size_t k = 0; k < chars.size(); ++k) {
                        uint32_t add = heldBack ? 0 : afsWasChecked;
                        if (result & wcMisspelled) add |= afsMisSpelled;
                        // The checker's places only: the user's soft hyphens stay.
                        const uint32_t remove = afsCheckedHyphen | ((result & wcMisspelled) ? 0 : afsMisSpelled);
                        if ((result & wcHyphenation) && next < points.size() && k > 0 && points[next] == k) {
                            // The checker counts bytes: a place inside a letter parts none.
                            if (!InsideLetter(par, chars[k].line, int32_t(chars[k].index))) add |= afsCheckedHyphen;
                            ++next;
                        }
                        setStyle(chars[k], add, remove);
                    }
                }
            }
        }
        word.clear();
        text.clear();
        toCheck = atSign = web = tooLong = false;
    };
    int64_t lineAt = 0;
    for (TLine* line = par->firstLine; line; lineAt += line->Length(), line = line->next) {
        for (uint32_t i = 0; i < line->Length(); ++i) {
            const char ch = line->CharAt(i);
            const uint32_t style = StyleAt(line, int32_t(i));
            const bool separator = delimiters[uint8_t(ch)];
            if (word.empty()) {
                if (separator) continue;
                word.push_back({line, i, ch, lineAt + i});
                text = ch;
                toCheck = !(style & afsWasChecked);
                continue;
            }
            if ((text == "www" && ch == '.') || ((text == "http" || text == "ftp" || text == "mailto") && ch == ':')) {
                web = true;
            }
            // A mail address stays one word from its at sign on.
            if (ch == '@') atSign = true;
            const bool keepsWord = ch == '@' || (ch == '.' && atSign) || (web && (ch == '.' || ch == '/' || ch == ':'));
            if (separator && !keepsWord) {
                finishWord();
                continue;
            }
            if (word.size() >= kMaxWordLength) {
                tooLong = true;
                setStyle({line, i, ch, lineAt + i}, 0, kShownMarks);
                continue;
            }
            word.push_back({line, i, ch, lineAt + i});
            text += ch;
            if (!(style & afsWasChecked)) toCheck = true;
        }
    }
    finishWord();
    checkRunning_ = false;
    return changed;
}

int64_t TRtRTFTextPaint::WidenKeyToRemarks(TParagraph* par, TParPlace& edit, const TLine*& edited) const {
    if (!remarkedFirst_.line || !edit.line) return -1;
    if (edited && remarkedLastAt_ >= OffsetInParagraph(par, edited, int32_t(edited->Length()))) edited = remarkedLast_.line;
    const int64_t keyAt = OffsetInParagraph(par, edit.line, int32_t(edit.index));
    if (remarkedFirstAt_ >= keyAt) return -1;
    edit = remarkedFirst_;
    return remarkedFirstAt_;
}

void TRtRTFTextPaint::MarkLinesChanged(TParagraph* par, int64_t from, int64_t to) {
    int64_t at = 0;
    bool first = true;
    for (TLine* l = par->firstLine; l && at <= to; at += l->Length(), l = l->next) {
        if (at + int64_t(l->Length()) < from) continue;
        // The line before may have given letters to this one, or taken some.
        if (first && l->prev) l->prev->flags |= lfChanged;
        first = false;
        l->flags |= lfChanged;
    }
}

void TRtRTFTextPaint::ForgetUndoneWordChecks(const TUndoReach& reach) {
    const TUndoneStretch& stretch = reach.stretch;
    if (reach.records == 1 && stretch.alone && stretch.par && stretch.first && !reach.beyondText) {
        int64_t length = 0;
        for (const TLine* l = stretch.first; l; l = l->next) {
            length += l->Length();
            if (l == stretch.last) break;
        }
        ForgetWordChecks(stretch.par, stretch.from - 1, stretch.from + length + 1);
        return;
    }
    const bool known = reach.top && reach.bottom && !reach.beyondText;
    const TParagraph* end = known ? reach.bottom->next : nullptr;
    for (TParagraph* p = known ? reach.top : FirstPar(); p && p != end; p = p->next) ForgetWordChecks(p, 0, INT64_MAX);
}

void TRtRTFTextPaint::ForgetWordChecks(TParagraph* par, int64_t from, int64_t to) {
    const uint32_t forget = OnSpellCheckWord ? afsWasChecked : afsWordMarks;
    int64_t at = 0;
    for (TLine* l = par->firstLine; l && at < to; at += l->Length(), l = l->next) {
        if (!l->HasAttrs() || at + int64_t(l->Length()) <= from) continue;
        for (int64_t i = std::max<int64_t>(from - at, 0); i < int64_t(l->Length()) && at + i < to; ++i) {
            TAttr a = GetAttr(l, int32_t(i));
            if (!(a.style & forget)) continue;
            a.style &= ~forget;
            PutAttr(l, int32_t(i), a);
        }
    }
}

void TRtRTFTextPaint::RecheckCursorParagraph(bool clear, bool wrapFollows) {
    if (clear) {
        ClearCursorWordChecked();
        recheckPending_ = true;
    }
    if (checkRunning_) return;
    // The word being typed is left (or was checked already): no word at the
    // cursor is held back from here on.
    HoldBackCursorWord = false;
    if (!recheckPending_) return;
    if (ScanParagraphWords(Cursor.par, true)) {
        HostOrNone().HideCaret();
        HostOrNone().Invalidate();
    }
    recheckPending_ = false;
    // The checker's places came or went where lines may break at them: the
    // paragraph is wrapped again, as a text opened with them wraps.
    if (std::exchange(placesMoved_, false) && !wrapFollows && HasEditOption(rtUseHyphenation)) RelayoutAfterEdit(Cursor.par);
}
